// What kravnik-render writes when OUTPUT is not a plain new file: a device or FIFO gets the bytes
// straight, a symbolic link's target is replaced, an existing file keeps its mode and owner.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

using toolrun::filesIn;
using toolrun::runTool;
using toolrun::RunningTool;
using toolrun::ScratchDir;

namespace {

constexpr int kRate = 48000;
constexpr long kFrames = 12345;

struct stat statusOf(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

// The input and the file the same render makes at a plain new path, to compare bytes with.
class OutputTarget : public testing::Test {
protected:
    void SetUp() override { toolrun::writeWav(input(), toolrun::makeSignal(2, kRate, kFrames)); }

    std::string input() const { return dir_.file("in.wav"); }

    toolrun::Audio plainRender(const std::string& name) {
        const std::string path = reference_.file(name);
        EXPECT_EQ(runTool({input(), path}).exitCode, 0);
        return toolrun::readAudio(path);
    }

    ScratchDir dir_;
    ScratchDir reference_;
};

// Everything a FIFO receives while the tool runs; opened for writing too, so it never ends early.
std::string readWhileRunning(const std::string& fifo, RunningTool& tool) {
    const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return {};
    std::string received;
    char buffer[1 << 14];
    for (bool last = false;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (last) break;
        // What came before the tool's end is all in the FIFO; one more pass drains it.
        last = tool.ended();
        if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
    return received;
}

}  // namespace

// Also through a symbolic link, as /dev/stdout is one to a shell's pipe.
TEST_F(OutputTarget, AFifoReceivesTheWholeFileAndStaysAFifo) {
    struct Case {
        const char* fifo;
        const char* output;
    };
    const Case cases[] = {{"pipe.wav", "pipe.wav"}, {"pipe.flac", "pipe.flac"}, {"pipe.wav", "link.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string fifo = dir_.file(c.fifo), output = dir_.file(c.output);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
        if (output != fifo) std::filesystem::create_symlink(c.fifo, output);
        RunningTool tool({input(), output});
        const std::string received = readWhileRunning(fifo, tool);
        const auto result = tool.wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
        // Decoded, since a WAV file's peak chunk holds the second it was written in.
        const std::string receivedFile = reference_.file(std::string("received-") + c.fifo);
        std::ofstream(receivedFile, std::ios::binary) << received;
        const toolrun::Audio expected = plainRender(c.fifo), got = toolrun::readAudio(receivedFile);
        EXPECT_EQ(got.format, expected.format);
        EXPECT_EQ(got.frames(), kFrames);
        EXPECT_EQ(got.samples, expected.samples);
        EXPECT_EQ(std::filesystem::is_symlink(std::filesystem::symlink_status(output)), output != fifo);
        std::filesystem::remove(fifo);
        std::filesystem::remove(output);
        EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"in.wav"});
    }
}

// Nodes of the system's null and full devices, made in the test's own folder.
TEST_F(OutputTarget, ADeviceIsWrittenStraightAndItsFailureReported) {
    struct Case {
        const char* name;
        unsigned minor;
        const char* error;  // empty: the run succeeds
    };
    const Case cases[] = {{"null.wav", 3, ""}, {"full.flac", 7, "No space left on device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string node = dir_.file(c.name);
        if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0) {
            GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
        }
        const int probe = open(node.c_str(), O_WRONLY);
        if (probe < 0) GTEST_SKIP() << "the temporary folder does not open devices: " << std::strerror(errno);
        close(probe);
        const auto result = runTool({input(), node});
        if (*c.error == '\0') {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, "kravnik-render: cannot write " + node + ": " + c.error + "\n");
        }
        const struct stat status = statusOf(node);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, c.minor));
        std::vector<std::string> left = {c.name, "in.wav"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(filesIn(dir_.path()), left);
        std::filesystem::remove(node);
    }
}

TEST_F(OutputTarget, ASymbolicLinkIsWrittenThroughToItsTarget) {
    ScratchDir links, targets;
    const std::string existing = targets.file("take.flac"), absent = targets.file("new.flac");
    toolrun::writeWav(existing, toolrun::makeSignal(1, kRate, 100));
    struct Case {
        const char* link;
        std::string pointsTo;
        std::string target;
    };
    const Case cases[] = {
        {"absolute.flac", existing, existing},
        {"relative.flac", "../" + targets.path().filename().string() + "/take.flac", existing},
        {"nowhere-yet.flac", absent, absent},
        {"to-a-link.flac", links.file("absolute.flac"), existing},
    };
    const std::vector<float> expected = plainRender("take.flac").samples;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = links.file(c.link);
        std::filesystem::create_symlink(c.pointsTo, link);
        if (c.target == absent) std::filesystem::remove(absent);
        const auto result = runTool({input(), link});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::error_code notALink;
        EXPECT_EQ(std::filesystem::read_symlink(link, notALink).string(), c.pointsTo) << notALink.message();
        EXPECT_EQ(toolrun::readAudio(c.target).samples, expected);
        std::filesystem::remove(absent);
        EXPECT_EQ(filesIn(targets.path()), std::vector<std::string>{"take.flac"});
    }
    EXPECT_EQ(filesIn(links.path()),
              (std::vector<std::string>{"absolute.flac", "nowhere-yet.flac", "relative.flac", "to-a-link.flac"}));
}

TEST_F(OutputTarget, AReplacedFileKeepsItsModeAndOwner) {
    // Only root may give a file to another user; anyone else checks the mode alone.
    const bool root = geteuid() == 0;
    const uid_t owner = root ? 4242 : geteuid();
    const gid_t group = root ? 4343 : getegid();
    for (const mode_t mode : {0600, 0640, 0755}) {
        SCOPED_TRACE(mode);
        const std::string output = dir_.file("out.wav");
        toolrun::writeWav(output, toolrun::makeSignal(1, kRate, 100));
        ASSERT_EQ(chmod(output.c_str(), mode), 0);
        ASSERT_EQ(chown(output.c_str(), owner, group), 0) << std::strerror(errno);
        const auto result = runTool({input(), output});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const struct stat status = statusOf(output);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(status.st_uid, owner);
        EXPECT_EQ(status.st_gid, group);
        EXPECT_EQ(toolrun::readAudio(output).frames(), kFrames);
    }
}

// A new file gets what the user's umask leaves of 666, as any new file does.
TEST_F(OutputTarget, ANewFileGetsTheUmasksPermissions) {
    const mode_t previous = umask(027);
    const auto result = runTool({input(), dir_.file("new.wav")});
    umask(previous);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(statusOf(dir_.file("new.wav")).st_mode & 07777, 0640u);
}
