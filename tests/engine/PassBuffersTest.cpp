#include <gtest/gtest.h>

#include <cstdint>

#include "EngineState.h"

using namespace engine;

namespace {

std::uintptr_t address(const float* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

// A pass writes both channels' filtered values and then the sines over `count` samples; the
// three must neither overlap nor leave the buffer, at every count a pass takes.
TEST(PassBuffers, the_arrays_of_a_pass_lie_apart_aligned_and_within_the_buffer) {
    PassBuffers buffers;
    const float* end = buffers.samples + sizeof buffers.samples / sizeof(float);
    for (int count = 1; count <= kKernelChunk; ++count) {
        EXPECT_EQ(buffers.array(0, count), buffers.samples) << "count " << count;
        for (int index = 0; index <= kNumChannels; ++index) {
            const float* array = buffers.array(index, count);
            EXPECT_EQ(address(array) % 16, 0u) << "array " << index << ", count " << count;
            EXPECT_LE(array + count, end) << "array " << index << ", count " << count;
            if (index > 0) {
                EXPECT_GE(array, buffers.array(index - 1, count) + count)
                    << "array " << index << " overlaps the one before, count " << count;
            }
        }
    }
}

// A short span touches only the start of the buffer: a 44.1 kHz control period of both
// channels and their sines stays within 3 kB.
TEST(PassBuffers, a_short_pass_stays_at_the_start_of_the_buffer) {
    PassBuffers buffers;
    const int count = 221;
    EXPECT_LE(buffers.array(kNumChannels, count) + count, buffers.samples + 3 * 1024 / 4);
}
