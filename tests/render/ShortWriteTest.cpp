// kravnik-render where writes fall short, on a nearly full file system or beyond a file size
// limit: every short write fails the run with one line and keeps the earlier OUTPUT, in each
// format and for the panel snapshot.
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
    // sf_close: 32672 frames end FLAC's last 4096-frame block 4000 frames in. 0: OUTPUT is
    // the panel snapshot (--snapshot), which goes out the same way.
    long frames;
};

constexpr Case kCases[] = {
    {"out.wav", 32672}, {"out.aiff", 32672}, {"out.flac", 32672}, {"out.ogg", 60000}, {"panel.png", 0},
};

// The input of one case, and the size of the file the swept run makes.
struct Render {
    explicit Render(const Case& swept) : c(swept) {}

    const Case& c;
    ScratchDir dir;
    std::string input = dir.file("in.wav");
    std::uintmax_t needed = 0;

    // The swept run, or with `earlier` a run that makes other bytes.
    std::vector<std::string> args(const std::string& output, bool earlier = false) const {
        const std::string program = earlier ? "0" : "2";
        if (c.frames == 0) return {"--snapshot", output, "--program", program};
        return {"--program", program, input, output};
    }
    bool whole(const std::string& output) const {
        if (c.frames == 0) return toolrun::readPng(output).width == 512;
        return toolrun::readAudio(output).frames() == c.frames;
    }
};

void prepare(Render& render) {
    if (render.c.frames != 0) toolrun::writeWav(render.input, toolrun::makeSignal(2, kRate, render.c.frames));
    const std::string full = render.dir.file(render.c.output);
    ASSERT_EQ(runTool(render.args(full)).exitCode, 0);
    render.needed = std::filesystem::file_size(full);
}

// An earlier render at `output`, made without the limit; answers its bytes.
std::string earlierRender(const Render& render, const std::string& output) {
    EXPECT_EQ(runTool(render.args(output, true)).exitCode, 0);
    return toolrun::fileBytes(output);
}

void expectFailedAndKept(const toolrun::Result& result, const std::string& output, int error,
                         const std::string& earlier) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "kravnik-render: cannot write " + output + ": " + std::strerror(error) + "\n");
    EXPECT_EQ(toolrun::fileBytes(output), earlier);
}

}  // namespace

TEST(ShortWrites, OnANearlyFullFileSystemFailAndKeepTheEarlierOutputAtEveryFreeSpaceBelowTheNeed) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.output);
        Render render(c);
        ASSERT_NO_FATAL_FAILURE(prepare(render));
        // Room for the earlier output and the temporary beside it.
        SmallFileSystem fs(2 * render.needed + (64 << 10));
        if (!fs.mounted()) GTEST_SKIP() << fs.reason();
        const std::string output = (fs.path() / c.output).string();
        const std::string earlier = earlierRender(render, output);

        const std::uintmax_t block = fs.blockSize();
        const std::uintmax_t neededBlocks = (render.needed + block - 1) / block;
        for (std::uintmax_t free = 0; free < neededBlocks; ++free) {
            SCOPED_TRACE(std::to_string(free) + " of " + std::to_string(neededBlocks) + " blocks free");
            ASSERT_TRUE(fs.leaveFree(free * block));
            expectFailedAndKept(runTool(render.args(output)), output, ENOSPC, earlier);
            EXPECT_EQ(filesIn(fs.path()), (std::vector<std::string>{SmallFileSystem::kFiller, c.output}));
        }
        // With the room it needs, the same run goes through.
        ASSERT_TRUE(fs.leaveFree(neededBlocks * block));
        const auto result = runTool(render.args(output));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(render.whole(output));
    }
}

// Needs no mount: the same sweep in bytes, to one byte short of the whole file.
TEST(ShortWrites, BeyondAFileSizeLimitFailAndKeepTheEarlierOutputAtEveryLimitBelowTheNeed) {
    constexpr std::uintmax_t kStep = 4096, kFirst = 1000;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.output);
        Render render(c);
        ASSERT_NO_FATAL_FAILURE(prepare(render));
        ScratchDir out;
        const std::string output = out.file(c.output);
        const std::string earlier = earlierRender(render, output);

        std::vector<std::uintmax_t> limits;
        for (std::uintmax_t limit = kFirst; limit < render.needed; limit += kStep) limits.push_back(limit);
        limits.push_back(render.needed - 1);
        for (const std::uintmax_t limit : limits) {
            SCOPED_TRACE(std::to_string(limit) + " of " + std::to_string(render.needed) + " bytes");
            expectFailedAndKept(runTool(render.args(output), {limit}), output, EFBIG, earlier);
            EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{c.output});
        }
        const auto result = runTool(render.args(output), {render.needed});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(render.whole(output));
    }
}
