// Ports connected to overlapping buffers, as LV2 lets a host connect any output to any
// input's buffer: in every block size and setting, the bundle's audio is what separate
// buffers give, bit for bit.
#include <gtest/gtest.h>

#include <string>

#include "BufferLayouts.h"
#include "LayoutSettings.h"
#include "LilvHost.h"
#include "LoadedModule.h"

using namespace moduletest;

namespace {

constexpr double kRate = 44100.0;

lv2test::World& world() {
    static lv2test::World shared;
    return shared;
}

// The setting's values, as the VST 2 module holds them, on the control ports.
void select(lv2test::Instance& fx, Setting setting) {
    Plugin reference;
    select(*reference, setting);
    for (int i = 0; i < kNumParams; ++i) fx.control(static_cast<std::uint32_t>(i)) = reference->getParameter(i);
}

AudioCall runOf(lv2test::Instance& fx) {
    return [&fx](float** in, float** out, int n) { fx.run(in[0], in[1], out[0], out[1], static_cast<std::uint32_t>(n)); };
}

std::string compareRuns(const BufferLayout& layout, Setting setting, int block) {
    lv2test::Instance laidOut(world(), kRate), separate(world(), kRate);
    select(laidOut, setting);
    select(separate, setting);
    const int frames = layoutFrames(block);
    const auto halfWay = [&](int start) {
        if (start > frames / 2 || start + block <= frames / 2) return;
        laidOut.control(kDryWet) = kHalfWayDryWet;
        separate.control(kDryWet) = kHalfWayDryWet;
    };
    return compareWithSeparateBuffers(layout, block, frames, runOf(laidOut), runOf(separate), halfWay);
}

class PortLayout : public testing::TestWithParam<int> {};

TEST_P(PortLayout, gives_what_separate_buffers_give) {
    const BufferLayout& layout = bufferLayouts()[static_cast<std::size_t>(GetParam())];
    for (Setting setting : kLayoutSettings) {
        SCOPED_TRACE(testing::Message() << "setting " << static_cast<int>(setting));
        for (int block : kLayoutBlockSizes) EXPECT_EQ(compareRuns(layout, setting, block), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, PortLayout, testing::Range(0, static_cast<int>(bufferLayouts().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(bufferLayouts()[static_cast<std::size_t>(info.param)].name);
                         });

}  // namespace
