// Hosts hand over buffers that overlap: outputs on their own inputs, on the other channel's,
// swapped, both outputs on one buffer, or shifted against the inputs. Through both entries,
// in every block size and setting, the audio is what separate buffers give, bit for bit.
#include "BufferLayouts.h"
#include "LayoutSettings.h"
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <string>

using namespace moduletest;

namespace {

AudioCall callOf(testhost::Instance& fx, Entry entry) {
    return [&fx, entry](float** in, float** out, int n) {
        if (entry == Entry::replacing) {
            fx.processReplacing(in, out, n);
        } else {
            fx.process(in, out, n);
        }
    };
}

std::string compareEntry(const BufferLayout& layout, Setting setting, Entry entry, int block) {
    Plugin laidOut, separate;
    select(*laidOut, setting);
    select(*separate, setting);
    const int frames = layoutFrames(block);
    const auto halfWay = [&](int start) {
        if (start > frames / 2 || start + block <= frames / 2) return;
        laidOut->setParameter(kDryWet, kHalfWayDryWet);
        separate->setParameter(kDryWet, kHalfWayDryWet);
    };
    return compareWithSeparateBuffers(layout, block, frames, callOf(*laidOut, entry),
                                      callOf(*separate, entry), halfWay);
}

class Layout : public testing::TestWithParam<int> {};

TEST_P(Layout, GivesWhatSeparateBuffersGive) {
    const BufferLayout& layout = bufferLayouts()[static_cast<std::size_t>(GetParam())];
    for (Entry entry : {Entry::replacing, Entry::accumulating}) {
        for (Setting setting : kLayoutSettings) {
            SCOPED_TRACE(testing::Message() << (entry == Entry::replacing ? "processReplacing" : "process")
                                            << ", setting " << static_cast<int>(setting));
            for (int block : kLayoutBlockSizes) EXPECT_EQ(compareEntry(layout, setting, entry, block), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, Layout, testing::Range(0, static_cast<int>(bufferLayouts().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(bufferLayouts()[static_cast<std::size_t>(info.param)].name);
                         });

}  // namespace
