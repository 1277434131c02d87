/*
 * Checks the removal of marked temporary files on real files in a directory of its own. Signal
 * cases run in a forked child, because a signal that takes effect ends its process; the parent
 * then judges the wait status and which files are left. Files are made before the fork, handlers
 * and marks after it, so the test process keeps its own signal handling.
 */
#include "music/temporary_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

class TemporaryFilesTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side apart; what an earlier process
    // with the same id left is cleared first.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orvela_temporary_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Make(const char* name) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << "half written";
        return path;
    }
    // Runs `body` in a child process; its wait status.
    template <class Body> int InChild(Body body) {
        // Output still buffered here would be copied into the child and could appear twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            body();
            // Leaves without returning into the test, which would otherwise go on in two
            // processes.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    fs::path dir_;
};

// The signal removes the marked files, not the others, and still ends the
// process as the signal's default action would.
TEST_F(TemporaryFilesTest, AnEndingSignalRemovesTheMarkedFilesAndEndsTheProcess) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string marked = Make("out.part"), forgotten = Make("done.part"),
                          other = Make("song.orv");
        const int status = InChild([&] {
            RemoveTemporaryFilesOnSignals();
            TemporaryFileMark mark(marked);
            TemporaryFileMark done(forgotten);
            done.Forget();
            ::raise(signal);
            _exit(3); // not reached
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(fs::exists(marked)) << signal;
        EXPECT_TRUE(fs::exists(forgotten)) << signal;
        EXPECT_TRUE(fs::exists(other)) << signal;
    }
}

TEST_F(TemporaryFilesTest, ASignalIgnoredFromTheStartStaysIgnored) {
    const std::string marked = Make("out.part");
    const int status = InChild([&] {
        std::signal(SIGHUP, SIG_IGN); // as under nohup
        RemoveTemporaryFilesOnSignals();
        TemporaryFileMark mark(marked);
        ::raise(SIGHUP);
        // Reached only when the raised signal did nothing, so status 7 proves it.
        _exit(7);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(fs::exists(marked));
}

TEST_F(TemporaryFilesTest, MarksEndWithTheirScopeAndRoomIsReused) {
    const std::string kept = Make("kept.part");
    // There are 8 slots: if passing marks kept theirs, none would be free after eight rounds, and
    // out.part below would go unmarked and survive.
    for (int i = 0; i < 100; ++i)
        TemporaryFileMark passing(kept);
    const std::string marked = Make("out.part");
    TemporaryFileMark mark(marked);
    RemoveTemporaryFiles();
    EXPECT_FALSE(fs::exists(marked));
    EXPECT_TRUE(fs::exists(kept));
}

} // namespace
} // namespace orv
