// kravnik-render ended by a signal while it writes OUTPUT: nothing of the new file stays, and an
// earlier OUTPUT is kept.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <thread>

using toolrun::filesIn;
using toolrun::RunningTool;
using toolrun::ScratchDir;

namespace {

// A minute of audio: the Vorbis encoding alone keeps the output open for a good part of a second.
constexpr int kRate = 44100;
constexpr long kFrames = 60L * kRate;
constexpr const char* kEarlier = "an earlier render\n";

// Whether any of the process's descriptors is a file in `dir` (named or unnamed).
bool writesInto(pid_t pid, const std::filesystem::path& dir) {
    const std::string prefix = dir.string() + "/";
    // Descriptors come and go, and the process may end, while the folder is read.
    std::error_code error;
    std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code gone;
        const std::string target = std::filesystem::read_symlink(entry->path(), gone).string();
        if (!gone && target.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

bool unnamedFilesWorkIn(const std::filesystem::path& dir) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

class Interrupt : public testing::Test {
protected:
    static void SetUpTestSuite() {
        inputDir_ = std::make_unique<ScratchDir>();
        toolrun::writeWav(inputDir_->file("long.wav"), toolrun::makeSignal(2, kRate, kFrames));
    }
    static void TearDownTestSuite() { inputDir_.reset(); }

    // Sends `signal` once the tool has its output open, then looks at what is left.
    static void expectNothingLeftAfter(int signal) {
        ScratchDir out;
        std::ofstream(out.file("out.ogg")) << kEarlier;
        RunningTool tool({inputDir_->file("long.wav"), out.file("out.ogg")});
        bool writing = false;
        while (!writing && !tool.ended()) {
            writing = writesInto(tool.pid(), out.path());
            if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(writing) << "the tool ended before it wrote: " << tool.wait().err;
        kill(tool.pid(), signal);
        const auto result = tool.wait();
        EXPECT_EQ(result.exitCode, 128 + signal) << "the signal came after the write: " << result.err;
        EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"out.ogg"});
        EXPECT_EQ(toolrun::fileBytes(out.file("out.ogg")), kEarlier);
    }

    static std::unique_ptr<ScratchDir> inputDir_;
};

std::unique_ptr<ScratchDir> Interrupt::inputDir_;

}  // namespace

TEST_F(Interrupt, HangupInterruptAndTerminateLeaveNoTemporary) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        expectNothingLeftAfter(signal);
    }
}

// No handler runs on SIGKILL: only a file without a name is sure to go with the process.
TEST_F(Interrupt, KillLeavesNoTemporaryWhereTheFileSystemHasUnnamedFiles) {
    ScratchDir probe;
    if (!unnamedFilesWorkIn(probe.path())) GTEST_SKIP() << "the temporary folder's file system refuses O_TMPFILE";
    expectNothingLeftAfter(SIGKILL);
}
