/*
 * Gives each running program a recovery file of its own in a shared directory, and lets a later
 * program take over the file of one that has ended. Open picks an id and holds a lock on the id's
 * lock file; the system releases that lock when the process ends, however it ends, so a lock that
 * can be had means the owner is gone. ClaimOrphan looks for such files and renames the newest to
 * this program's own name, and SetFileAside moves the file out of the way under another name. Open
 * has to succeed before the other operations are of use.
 */
#include "history/recovery_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace orv {
namespace {

constexpr char LockSuffix[] = ".lock";
constexpr char RecoverySuffix[] = ".recovery";
constexpr char AsideSuffix[] = ".unreadable";

bool EndsWith(const std::string& text, const std::string& suffix) {
    // Strictly longer, so a file called just ".lock" doesn't match and yield an empty id.
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool MakeDirectories(const std::string& path) {
    // Makes each parent in turn: "/a/b/c" gives "/a", "/a/b" and "/a/b/c". The search starts at 1
    // to pass over the leading slash.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    // EEXIST was accepted above, but it also comes when a plain file has the name, so the result
    // is checked to be a directory.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Process ids are used again after a program ends, so the random part makes it unlikely that a new
// id meets files left under an old one.
std::string NewId() {
    std::random_device random;
    char id[48];
    std::snprintf(id, sizeof id, "%ld-%08x", long(::getpid()), unsigned(random()));
    return id;
}

// Whether the program of lock file `path` has ended: no lock file, or its lock
// can be had. Taking it also keeps a program that starts now from claiming it.
bool OwnerHasEnded(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing lock file counts as ended. Any other failure to open says nothing about the
    // owner, so its file is left alone.
    if (fd < 0) return errno == ENOENT;
    // Without LOCK_NB this would wait for as long as the owner runs.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Renames without replacing a file that exists (errno EEXIST then).
bool RenameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean the flag isn't supported. Any other, EEXIST included, goes back to the
    // caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that kind of rename: look first.
    struct stat st;
    // lstat doesn't follow links, so even a link that leads nowhere counts as a name taken.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

struct Candidate {
    std::string id;
    long long modified;
};

// The ids of the recovery files in the directory, the newest first.
std::vector<Candidate> RecoveryFiles(const std::string& directory) {
    std::vector<Candidate> found;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!EndsWith(name, RecoverySuffix)) continue;
        struct stat st;
        // Another program may rename or remove the file between the listing and this call, so a
        // failure only skips the entry.
        if (::stat((directory + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // sizeof counts the terminating zero, hence the 1 taken off: "12-ab.recovery" gives the id
        // "12-ab". The time is in nanoseconds, so files written within the same second still sort.
        found.push_back({name.substr(0, name.size() - (sizeof RecoverySuffix - 1)),
                         (long long)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.modified > b.modified; });
    return found;
}

std::vector<std::string> LockFiles(const std::string& directory) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (EndsWith(name, LockSuffix))
            found.push_back(name.substr(0, name.size() - (sizeof LockSuffix - 1)));
    }
    ::closedir(dir);
    return found;
}

} // namespace

// A relative path in either variable is passed over. With neither usable the result is empty,
// which Open refuses.
std::string RecoveryDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/orvela";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/orvela";
    return {};
}

RecoveryPlace::~RecoveryPlace() {
    // A place that never opened owns no lock file. The recovery file itself isn't removed here;
    // that is left to RemoveFile.
    if (lockFd_ < 0) return;
    ::unlink((directory_ + "/" + id_ + LockSuffix).c_str());
    ::close(lockFd_);
}

bool RecoveryPlace::Open(const std::string& directory) {
    if (lockFd_ >= 0 || directory.empty() || !MakeDirectories(directory)) return false;
    directory_ = directory;
    id_ = NewId();
    // Locked under a name no other program looks at, then renamed into view.
    const std::string hidden = directory_ + "/" + id_ + ".new";
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // hold the lock on after this process ends.
    const int fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The lock belongs to the open file and not to its name, so it holds through the rename and
    // others never see the lock file unlocked.
    if (::flock(fd, LOCK_EX) != 0 ||
        ::rename(hidden.c_str(), (directory_ + "/" + id_ + LockSuffix).c_str()) != 0) {
        ::unlink(hidden.c_str());
        ::close(fd);
        return false;
    }
    // From here on the descriptor stands for an open place, and it must stay open for as long as
    // the lock is wanted.
    lockFd_ = fd;
    return true;
}

std::string RecoveryPlace::FilePath() const {
    return directory_ + "/" + id_ + RecoverySuffix;
}

void RecoveryPlace::RemoveFile() const {
    if (lockFd_ >= 0) ::unlink(FilePath().c_str());
}

// Takes over one file at most; further orphans stay for a later call. The rename replaces a file
// already at FilePath(), so the claim has to come before this program writes its own.
bool RecoveryPlace::ClaimOrphan() {
    if (lockFd_ < 0) return false;
    bool claimed = false;
    for (const Candidate& c : RecoveryFiles(directory_)) {
        if (c.id == id_) continue;
        const std::string lock = directory_ + "/" + c.id + LockSuffix;
        if (!OwnerHasEnded(lock)) continue;
        // Only one program's rename can succeed; the others find it gone.
        if (::rename((directory_ + "/" + c.id + RecoverySuffix).c_str(), FilePath().c_str()) != 0)
            continue;
        ::unlink(lock.c_str());
        // Remembered so that SetFileAside can name the file after the program that wrote it.
        claimedId_ = c.id;
        claimed = true;
        break;
    }
    // Lock files left by programs that ended with nothing to recover.
    for (const std::string& id : LockFiles(directory_)) {
        if (id == id_) continue;
        const std::string lock = directory_ + "/" + id + LockSuffix;
        struct stat st;
        // With a recovery file still beside it, the lock file stays for a later claim.
        if (::stat((directory_ + "/" + id + RecoverySuffix).c_str(), &st) == 0) continue;
        if (OwnerHasEnded(lock)) ::unlink(lock.c_str());
    }
    return claimed;
}

// Tries "id.unreadable", then "id-1.unreadable" up to "id-999.unreadable", so files set aside
// earlier are kept.
std::optional<std::string> RecoveryPlace::SetFileAside() const {
    const std::string base = directory_ + "/" + (claimedId_.empty() ? id_ : claimedId_);
    for (int n = 0; n < 1000; ++n) {
        const std::string aside =
            base + (n == 0 ? std::string() : "-" + std::to_string(n)) + AsideSuffix;
        if (RenameNew(FilePath(), aside)) return aside;
        // Only a taken name is worth another number; any other error would meet the next one as
        // well.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orv
