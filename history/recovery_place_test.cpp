/*
 * Checks how places in one shared directory treat each other's recovery files, with real processes
 * standing in for other programs. The usual path is to fork a child that opens a place and writes
 * its file, kill it, then open a place in the test process and claim what was left. Children are
 * forked before the test opens a place of its own, because a forked child inherits open
 * descriptors and with them any flock the parent holds. The fixture gives each test its own
 * directory, so the counts of lock and recovery files are exact.
 */
#include "history/recovery_place.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/scoped_env.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Looks at the directory itself and not below it; each comparison adds 0 or 1. The directory must
// exist, since the iterator throws otherwise.
int Count(const fs::path& dir, const std::string& extension) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += entry.path().extension() == extension;
    return n;
}

// The process number and the test's name make up the top directory, so parallel runs do not share
// one. The place directory lies two levels below it and is not made here: Open has to make the
// whole chain.
class RecoveryPlaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvela_recovery_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
               "state" / "orvela";
        // Two levels up from "state/orvela" is the test's own top directory, so a tree left by an
        // aborted run goes, and nothing else in the temporary directory does.
        fs::remove_all(dir_.parent_path().parent_path());
    }
    void TearDown() override { fs::remove_all(dir_.parent_path().parent_path()); }

    // A program in a child process that takes its place, writes `text` as its
    // recovery file and waits to be killed.
    pid_t StartOtherProgram(const std::string& text) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        // The child must not return from this function, or it would go on running the tests as a
        // second test process.
        const pid_t pid = fork();
        if (pid == 0) {
            RecoveryPlace place;
            if (place.Open(dir_.string())) Put(place.FilePath(), text);
            (void)!write(ready[1], "x", 1);
            // Waiting here keeps the place open and its lock held until the signal comes. The byte
            // before it is sent even when Open failed, so the parent's read does not hang.
            for (;;)
                pause();
        }
        char c;
        // Blocks until the child has written its file, so a test that goes on from here finds the
        // lock and the file in place.
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        close(ready[1]);
        return pid;
    }
    static void Kill(pid_t pid) {
        // SIGKILL runs no destructor, so the lock file stays behind as after a crash. The wait
        // matters too: once it returns the child is gone and the kernel has released its lock.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    fs::path dir_;
};

TEST_F(RecoveryPlaceTest, TheDirectoryComesFromTheStateHome) {
    {
        test::ScopedEnv state("XDG_STATE_HOME", "/var/tmp/state");
        EXPECT_EQ(RecoveryDirectory(), "/var/tmp/state/orvela");
    }
    test::ScopedEnv home("HOME", "/home/someone");
    // The cast gives the braced list one element type; a bare nullptr has a type of its own and
    // the deduction would fail.
    for (const char* unset : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        test::ScopedEnv state("XDG_STATE_HOME", unset);
        EXPECT_EQ(RecoveryDirectory(), "/home/someone/.local/state/orvela");
    }
}

TEST_F(RecoveryPlaceTest, AFileOfAProgramStillRunningIsNeverTakenOnlyOnceItDied) {
    const pid_t other = StartOtherProgram("the other's music");
    RecoveryPlace mine;
    ASSERT_TRUE(mine.Open(dir_.string())) << "the directories are made";
    EXPECT_FALSE(mine.ClaimOrphan());
    EXPECT_FALSE(fs::exists(mine.FilePath()));
    EXPECT_EQ(Count(dir_, ".recovery"), 1);

    Kill(other);
    ASSERT_TRUE(mine.ClaimOrphan());
    EXPECT_EQ(Contents(mine.FilePath()), "the other's music");
    EXPECT_EQ(Count(dir_, ".recovery"), 1) << "moved, not copied";
    EXPECT_EQ(Count(dir_, ".lock"), 1) << "the dead program's lock is gone";
    EXPECT_FALSE(mine.ClaimOrphan()) << "nothing else to recover";
}

TEST_F(RecoveryPlaceTest, TwoStartingProgramsDoNotClaimTheSameFile) {
    Kill(StartOtherProgram("lost music"));
    RecoveryPlace first, second;
    ASSERT_TRUE(first.Open(dir_.string()));
    // Both places are in one process and still exclude each other, because flock ties a lock to
    // the opened file and not to the process.
    ASSERT_TRUE(second.Open(dir_.string()));
    EXPECT_NE(first.Id(), second.Id());
    EXPECT_TRUE(first.ClaimOrphan());
    EXPECT_FALSE(second.ClaimOrphan()) << "the first one runs and holds it now";
    EXPECT_EQ(Contents(first.FilePath()), "lost music");
}

TEST_F(RecoveryPlaceTest, TheNewestOrphanComesFirstAndTheOthersWait) {
    Kill(StartOtherProgram("older"));
    sleep(1); // modification times a second apart on any file system
    Kill(StartOtherProgram("newer"));
    RecoveryPlace mine;
    ASSERT_TRUE(mine.Open(dir_.string()));
    ASSERT_TRUE(mine.ClaimOrphan());
    EXPECT_EQ(Contents(mine.FilePath()), "newer");
    // Drops the newer file while its place stays open, so the older orphan is all that is left to
    // claim.
    mine.RemoveFile();
    RecoveryPlace later;
    ASSERT_TRUE(later.Open(dir_.string()));
    ASSERT_TRUE(later.ClaimOrphan());
    EXPECT_EQ(Contents(later.FilePath()), "older");
}

TEST_F(RecoveryPlaceTest, AClosedPlaceLeavesItsFileForALaterStart) {
    std::string path;
    {
        RecoveryPlace place;
        ASSERT_TRUE(place.Open(dir_.string()));
        path = place.FilePath();
        Put(path, "kept");
    }
    // The destructor took the lock file away, so the next claim meets a recovery file that has no
    // lock at all.
    EXPECT_EQ(Count(dir_, ".lock"), 0);
    RecoveryPlace later;
    ASSERT_TRUE(later.Open(dir_.string()));
    ASSERT_TRUE(later.ClaimOrphan());
    EXPECT_EQ(Contents(later.FilePath()), "kept");
}

TEST_F(RecoveryPlaceTest, LocksOfProgramsThatEndedWithNothingToRecoverAreCleared) {
    Kill(StartOtherProgram(""));
    RecoveryPlace mine;
    ASSERT_TRUE(mine.Open(dir_.string()));
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().extension() == ".recovery") fs::remove(entry.path());
    // The dead program's lock and this one's: opening a place does not clear old locks, the claim
    // below does.
    EXPECT_EQ(Count(dir_, ".lock"), 2);
    EXPECT_FALSE(mine.ClaimOrphan());
    EXPECT_EQ(Count(dir_, ".lock"), 1);
    EXPECT_TRUE(fs::exists(dir_ / (mine.Id() + ".lock")));
}

TEST_F(RecoveryPlaceTest, AnUnreadableFileIsSetAsideWhole) {
    Kill(StartOtherProgram("garbage"));
    RecoveryPlace mine;
    ASSERT_TRUE(mine.Open(dir_.string()));
    ASSERT_TRUE(mine.ClaimOrphan());
    const auto aside = mine.SetFileAside();
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(fs::path(*aside).extension(), ".unreadable");
    EXPECT_EQ(Contents(*aside), "garbage");
    EXPECT_FALSE(fs::exists(mine.FilePath()));
    EXPECT_FALSE(mine.ClaimOrphan()) << "set aside, it is not offered again";
}

TEST_F(RecoveryPlaceTest, APlaceThatCannotBeMadeIsRefused) {
    fs::create_directories(dir_.parent_path());
    // A regular file now has the name the directory needs, with its parent present, so making the
    // directory is the step that fails.
    Put(dir_.string(), "a file where the directory should be");
    RecoveryPlace place;
    EXPECT_FALSE(place.Open(dir_.string()));
    EXPECT_FALSE(place.Open(""));
    EXPECT_FALSE(place.IsOpen());
}

} // namespace
} // namespace orv
