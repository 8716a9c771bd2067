// The named temporary, which the tool falls back to where a file system refuses O_TMPFILE (none
// of the test machines' does), so it is asked for by name here, in a process of its own.
#include "TemporaryFile.h"

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

using render::TemporaryFile;
using toolrun::filesIn;
using toolrun::ScratchDir;

TEST(NamedTemporary, IsRemovedByHangupInterruptAndTerminate) {
    for (const int ending : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(ending));
        ScratchDir dir;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A test started in the background ignores SIGINT; the tool would keep that.
            if (std::signal(ending, SIG_DFL) == SIG_ERR) _exit(2);
            TemporaryFile temporary(dir.file("out.wav"), TemporaryFile::Kind::named);
            const char made = temporary.fd() >= 0 && temporary.named() ? 'y' : 'n';
            if (write(ready[1], &made, 1) != 1) _exit(2);
            for (;;) pause();
        }
        close(ready[1]);
        char made = 'n';
        ASSERT_EQ(read(ready[0], &made, 1), 1);
        close(ready[0]);
        EXPECT_EQ(made, 'y');
        const std::vector<std::string> during = filesIn(dir.path());
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(during[0].rfind(".out.wav.", 0), 0u) << during[0];

        kill(child, ending);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << status;
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{});
    }
}

TEST(NamedTemporary, TakesTheTargetsPlaceOrGoes) {
    ScratchDir dir;
    const std::string target = dir.file("out.wav");
    {
        TemporaryFile temporary(target, TemporaryFile::Kind::named);
        ASSERT_TRUE(temporary.named());
        ASSERT_EQ(write(temporary.fd(), "new", 3), 3);
        EXPECT_EQ(temporary.putInPlace(), "");
    }
    EXPECT_EQ(toolrun::fileBytes(target), "new");
    { TemporaryFile abandoned(target, TemporaryFile::Kind::named); }
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"out.wav"});
}
