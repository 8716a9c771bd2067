// kravnik-render on a nearly full file system: every write that falls short fails the run and
// keeps the earlier OUTPUT, in each format.
#include "SmallFileSystem.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using toolrun::filesIn;
using toolrun::runTool;
using toolrun::ScratchDir;
using toolrun::SmallFileSystem;

namespace {

constexpr int kRate = 48000;
struct Case {
    const char* output;
    // Lengths that leave a large part of the file to the encoder's final flush inside
    // sf_close: 32672 frames end FLAC's last 4096-frame block 4000 frames in.
    long frames;
};

std::uintmax_t blocksFor(std::uintmax_t bytes, std::uintmax_t block) { return (bytes + block - 1) / block; }

}  // namespace

TEST(ShortWrites, FailTheRunAndKeepTheEarlierOutputAtEveryFreeSpaceBelowTheNeed) {
    const Case cases[] = {
        {"out.wav", 32672},
        {"out.aiff", 32672},
        {"out.flac", 32672},
        {"out.ogg", 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        ScratchDir dir;
        const std::string input = dir.file("in.wav"), full = dir.file(c.output);
        toolrun::writeWav(input, toolrun::makeSignal(2, kRate, c.frames));
        ASSERT_EQ(runTool({"--program", "2", input, full}).exitCode, 0);
        const std::uintmax_t needed = std::filesystem::file_size(full);

        // Room for the earlier output and the temporary beside it.
        SmallFileSystem fs(2 * needed + (64 << 10));
        if (!fs.mounted()) GTEST_SKIP() << fs.reason();
        const std::string output = (fs.path() / c.output).string();
        ASSERT_EQ(runTool({input, output}).exitCode, 0);
        const std::string earlier = toolrun::fileBytes(output);

        const std::uintmax_t block = fs.blockSize();
        const std::uintmax_t neededBlocks = blocksFor(needed, block);
        for (std::uintmax_t free = 0; free < neededBlocks; ++free) {
            SCOPED_TRACE(std::to_string(free) + " of " + std::to_string(neededBlocks) + " blocks free");
            ASSERT_TRUE(fs.leaveFree(free * block));
            const auto result = runTool({"--program", "2", input, output});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, "kravnik-render: cannot write " + output + ": " + std::strerror(ENOSPC) + "\n");
            EXPECT_EQ(toolrun::fileBytes(output), earlier);
            EXPECT_EQ(filesIn(fs.path()), (std::vector<std::string>{SmallFileSystem::kFiller, c.output}));
        }
        // With the room it needs, the same run goes through.
        ASSERT_TRUE(fs.leaveFree(neededBlocks * block));
        const auto result = runTool({"--program", "2", input, output});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(toolrun::readAudio(output).frames(), c.frames);
    }
}
