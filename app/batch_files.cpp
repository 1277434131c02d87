/*
 * Loads the one music file of a batch command, writes its one output and sets the process up
 * around them. Loading and writing share a pattern: check what the path names, do the work, and on
 * failure print a line that starts with "worvela: " and return false, which the commands turn into
 * status 1. PrepareBatchRun changes signal handling for the whole process, so it belongs before
 * the write starts.
 */
#include "app/batch_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <ostream>

#include "import/music_file.h"
#include "music/song_file_io.h"
#include "music/temporary_files.h"

namespace orv {

bool LoadBatchSong(const std::string& input, SongDocument& song, std::ostream& err) {
    // The report can be dropped on return because the fuller overload has already printed its
    // lines to `err`.
    ImportReport report;
    return LoadBatchSong(input, ImportOptions{}, song, report, err);
}

bool LoadBatchSong(const std::string& input, const ImportOptions& options, SongDocument& song,
                   ImportReport& report, std::ostream& err) {
    struct stat st;
    if (::stat(input.c_str(), &st) != 0) {
        // Copied at once, since writing to the stream may change errno.
        const int fault = errno;
        err << "worvela: " << input << ": "
            << (fault == ENOENT ? "no such music file" : std::strerror(fault)) << "\n";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err << "worvela: " << input << ": "
            << (S_ISDIR(st.st_mode) ? "is a directory" : "is not a plain file") << "\n";
        return false;
    }
    std::string error;
    if (!OpenMusicFile(input, options, song, report, error)) {
        err << "worvela: " << input << ": " << error << "\n";
        return false;
    }
    for (const std::string& line : report.lines)
        err << "worvela: " << input << ": " << line << "\n";
    return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    // stat follows links, and inode numbers are unique only within one device, so both must match.
    // A path that does not exist gives false, which lets a new output through.
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool WriteBatchOutput(const std::string& output, const std::string& input,
                      const std::vector<uint8_t>& bytes, std::ostream& err) {
    if (IsSameFile(output, input)) {
        err << "worvela: " << output << " is the music file itself; not written\n";
        return false;
    }
    // Renaming over a device or a folder would replace it, not write to it.
    struct stat st;
    if (::stat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        err << "worvela: cannot write " << output << ": not a plain file\n";
        return false;
    }
    // Cleared so that a failure which sets no errno is reported without a stale reason.
    errno = 0;
    if (!ReplaceFile(output, bytes.data(), bytes.size())) {
        const int fault = errno;
        err << "worvela: cannot write " << output;
        if (fault != 0) err << ": " << std::strerror(fault);
        err << "\n";
        return false;
    }
    return true;
}

void PrepareBatchRun() {
    // With the signal ignored, the write itself fails with EFBIG and takes the normal error path.
    std::signal(SIGXFSZ, SIG_IGN);
    RemoveTemporaryFilesOnSignals();
}

int PrintText(const char* text, const char* what) {
    // Flushed before the test, because buffered text may fail only when it is really written.
    std::cout << text << std::flush;
    if (std::cout) return 0;
    const int fault = errno;
    std::cerr << "worvela: cannot write " << what;
    if (fault != 0) std::cerr << ": " << std::strerror(fault);
    std::cerr << "\n";
    return 1;
}

} // namespace orv
