/*
 * Reads the head of a file into memory and replaces a file as a whole, so that a reader finds
 * either the old bytes or the new ones. A save resolves the path to its target, checks that the
 * target may be written, fills a temporary file beside it, syncs and closes that file, and renames
 * it into place. The failure reason travels in errno, so the clean-up must not disturb it.
 */
#include "music/song_file_io.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "music/temporary_files.h"

namespace orv {

namespace {

// Closes the descriptor when the scope ends, whatever happened.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Gives up the descriptor before closing it, so the destructor cannot close the same number
    // twice. The result matters to a save, because close can report a write error that came late.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// One write may store less than asked, so the loop goes on from where it stopped. A result of 0
// fails without setting errno, which is why ReplaceFile clears errno beforehand.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// For example "song.orv" gives ".", "/song.orv" gives "/" and "/a/song.orv" gives "/a".
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the target of a symbolic link, else the path.
bool ResolveTarget(const std::string& path, std::string& target) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
    return true;
}

// Creates a new, empty file beside the target whose name no one else uses,
// marked for removal should a signal end the process while it exists.
int CreateTemporary(const std::string& target, std::string& name, TemporaryFileMark& mark) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        mark.Mark(name);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        mark.Forget();
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool Failed(int fault) {
    errno = fault;
    return false;
}

void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool ReadFileHead(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    out.resize(limit);
    size_t got = 0;
    while (got < limit) {
        ssize_t n = ::read(fd.get(), out.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}

bool ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    std::string target;
    if (path.empty()) return Failed(ENOENT);
    if (!ResolveTarget(path, target)) return false;
    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return Failed(EISDIR);
    // A rename needs write permission on the directory and not on the file, so a read-only target
    // has to be refused here.
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;

    std::string temporary;
    TemporaryFileMark mark;
    FileDescriptor fd(CreateTemporary(target, temporary, mark));
    if (fd.get() < 0) return false;
    // The mode given to open is cut by the umask; fchmod sets the old bits exactly.
    if (exists) ::fchmod(fd.get(), st.st_mode & 07777);
    errno = 0;
    bool written = WriteAll(fd.get(), data, size) && ::fsync(fd.get()) == 0;
    // Close comes first in the condition so that the descriptor is closed even after a failed
    // write; the rename runs when everything before it succeeded.
    if (!fd.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        // The reason is the failed call's, not the clean-up's; a write that
        // stored nothing and said nothing ran out of room.
        const int fault = errno != 0 ? errno : ENOSPC;
        ::unlink(temporary.c_str());
        return Failed(fault);
    }
    SyncDirectory(DirectoryOf(target));
    return true;
}

} // namespace orv
