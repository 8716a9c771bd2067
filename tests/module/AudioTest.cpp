// Audio through both entries of the record, with the buffer layouts and call patterns hosts use.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <cfenv>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

using namespace moduletest;

namespace {

// Transport start in Ardour: a partial block, the rest of that cycle, then whole cycles.
constexpr int kTransportStart[] = {317, 707};
constexpr std::size_t kFrames = 40 * kBlock;

class FactoryProgram : public testing::TestWithParam<int> {};

float addTowardZero(float a, float b) {
    const int saved = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    volatile float x = a;
    volatile float y = b;
    // Stored through a volatile, so the addition cannot move past the restore.
    volatile float sum = x + y;
    std::fesetround(saved);
    return sum;
}

}  // namespace

TEST_P(FactoryProgram, AccumulatingOnZeroedOutputsEqualsReplacing) {
    Stereo input = testSignal(kFrames);
    Plugin a, b;
    a->setProgram(GetParam());
    b->setProgram(GetParam());
    const Stereo replaced = render(*a, input, Entry::replacing, kTransportStart);
    const Stereo added = render(*b, input, Entry::accumulating, kTransportStart);
    EXPECT_TRUE(added == replaced);
    EXPECT_FALSE(sameValues(replaced, input));  // the program changes the sound
    EXPECT_TRUE(allFinite(replaced.ch[0]) && allFinite(replaced.ch[1]));
}

TEST_P(FactoryProgram, AccumulatingAddsToWhatTheOutputHolds) {
    Stereo input = testSignal(kFrames);
    const Stereo bed = testSignal(kFrames, 99);
    Plugin a, b;
    a->setProgram(GetParam());
    b->setProgram(GetParam());
    const Stereo replaced = render(*a, input, Entry::replacing);
    const Stereo added = render(*b, input, Entry::accumulating, {}, kBlock, &bed);
    // The effect's arithmetic runs rounding toward zero, its last addition included.
    for (int c = 0; c < 2; ++c) {
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < kFrames; ++i) {
            if (added.ch[c][i] != addTowardZero(bed.ch[c][i], replaced.ch[c][i])) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0u) << "channel " << c;
    }
}

TEST_P(FactoryProgram, InPlaceBuffersEqualSeparateOnes) {
    Stereo input = testSignal(kFrames);
    Plugin a, b;
    a->setProgram(GetParam());
    b->setProgram(GetParam());
    const Stereo separate = render(*a, input, Entry::replacing, kTransportStart);
    Stereo shared = input;
    std::size_t done = 0;
    for (int n : {317, 707}) {
        float* io[2] = {shared.ch[0].data() + done, shared.ch[1].data() + done};
        b->processReplacing(io, io, n);
        done += n;
    }
    for (; done < kFrames; done += kBlock) {
        float* io[2] = {shared.ch[0].data() + done, shared.ch[1].data() + done};
        b->processReplacing(io, io, kBlock);
    }
    EXPECT_TRUE(shared == separate);
}

INSTANTIATE_TEST_SUITE_P(Audio, FactoryProgram, testing::Range(0, 5));

TEST(Audio, BothEntriesLeaveTheCallersRoundingModeAlone) {
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    Plugin p;
    Stereo input = testSignal(kBlock);
    Stereo output(kBlock);
    for (int mode : modes) {
        std::fesetround(mode);
        p->processReplacing(input.ptrs(), output.ptrs(), kBlock);
        const int afterReplacing = std::fegetround();
        p->process(input.ptrs(), output.ptrs(), kBlock);
        const int afterProcess = std::fegetround();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(afterReplacing, mode);
        EXPECT_EQ(afterProcess, mode);
    }
}

#if defined(__SSE2__)
// The whole control words, not only what fegetround reports (on Windows' C runtime that is the
// x87 unit's mode, while the arithmetic runs in SSE): rounding, flushing and, on 32-bit x86,
// the x87 precision and rounding, after both entries and after building an effect.
TEST(Audio, EntriesAndConstructionLeaveTheCallersFloatControlWordsAlone) {
    const unsigned csrs[] = {0x1F80, 0x1F80 | 0x6000, 0x1F80 | 0x2000, 0x1F80 | 0x4000, 0x1F80 | 0x8040};
    Plugin p;
    Stereo input = testSignal(kBlock);
    Stereo output(kBlock);
    const unsigned original = _mm_getcsr();
    // The low six bits are the sticky exception flags, which any arithmetic may raise.
    const auto control = [] { return _mm_getcsr() & ~0x3Fu; };
    for (unsigned csr : csrs) {
        _mm_setcsr(csr);
        p->processReplacing(input.ptrs(), output.ptrs(), kBlock);
        const unsigned afterReplacing = control();
        _mm_setcsr(csr);
        p->process(input.ptrs(), output.ptrs(), kBlock);
        const unsigned afterProcess = control();
        _mm_setcsr(csr);
        const unsigned afterConstruction = [&] {
            Plugin fresh;
            return control();
        }();
        _mm_setcsr(original);
        EXPECT_EQ(afterReplacing, csr) << std::hex << csr;
        EXPECT_EQ(afterProcess, csr) << std::hex << csr;
        EXPECT_EQ(afterConstruction, csr) << std::hex << csr;
    }
#if defined(__i386__)
    // Extended precision (the x87 default), double precision (what Windows' own compilers set)
    // and round toward zero.
    const unsigned short words[] = {0x037F, 0x027F, 0x0F7F};
    unsigned short saved = 0;
    __asm__ volatile("fnstcw %0" : "=m"(saved));
    for (unsigned short word : words) {
        unsigned short after = 0;
        __asm__ volatile("fldcw %0" : : "m"(word));
        p->processReplacing(input.ptrs(), output.ptrs(), kBlock);
        __asm__ volatile("fnstcw %0" : "=m"(after));
        __asm__ volatile("fldcw %0" : : "m"(saved));
        EXPECT_EQ(after, word) << std::hex << word;
    }
#endif
}
#endif

// One channel without a buffer: the host passes a null pointer for its input, its output or
// both. The other channel is processed; the missing one is neither read nor written.
TEST(Audio, AMissingChannelIsSkipped) {
    constexpr float kUntouched = 12345.0f;
    constexpr std::size_t kFramesHere = 16 * kBlock;
    struct Variant {
        bool inputMissing;
        bool outputMissing;
    };
    const Variant variants[] = {{true, false}, {false, true}, {true, true}};
    for (int missing = 0; missing < 2; ++missing) {
        const int present = 1 - missing;
        std::vector<float> reference;
        for (const Variant& v : variants) {
            Plugin p;
            Stereo input = testSignal(kFramesHere);
            Stereo output(kFramesHere, kUntouched);
            for (std::size_t done = 0; done < kFramesHere; done += kBlock) {
                float* in[2] = {input.ch[0].data() + done, input.ch[1].data() + done};
                float* out[2] = {output.ch[0].data() + done, output.ch[1].data() + done};
                if (v.inputMissing) in[missing] = nullptr;
                if (v.outputMissing) out[missing] = nullptr;
                p->processReplacing(in, out, kBlock);
            }
            SCOPED_TRACE(testing::Message() << "channel " << missing << " missing its "
                                            << (v.inputMissing ? "input " : "") << (v.outputMissing ? "output" : ""));
            EXPECT_EQ(output.ch[missing], std::vector<float>(kFramesHere, kUntouched));
            EXPECT_TRUE(allFinite(output.ch[present]));
            EXPECT_NE(output.ch[present], input.ch[present]);
            if (reference.empty()) {
                reference = output.ch[present];
            } else {
                EXPECT_EQ(output.ch[present], reference);
            }
        }
    }
}

TEST(Audio, AMissingChannelAtFullDryGivesTheOtherChannelsInput) {
    Plugin p;
    p->setParameter(kDryWet, 0.0f);
    Stereo input = testSignal(8 * kBlock);
    Stereo output(8 * kBlock, 7.0f);
    for (std::size_t done = 0; done < input.frames(); done += kBlock) {
        float* in[2] = {nullptr, input.ch[1].data() + done};
        float* out[2] = {output.ch[0].data() + done, output.ch[1].data() + done};
        p->processReplacing(in, out, kBlock);
    }
    EXPECT_EQ(output.ch[0], std::vector<float>(input.frames(), 7.0f));
    // The wet share ramps down over the first few hundred samples; after that it is the input.
    const std::vector<float> settledOut(output.ch[1].begin() + kBlock, output.ch[1].end());
    const std::vector<float> settledIn(input.ch[1].begin() + kBlock, input.ch[1].end());
    EXPECT_EQ(settledOut, settledIn);
    EXPECT_NE(output.ch[1][0], input.ch[1][0]);
}
