// Where running programs keep their recovery files, and how a start finds the
// file of a program that did not end normally.
//
// Each running program has a place of its own in the directory: an id (its
// process number and a random part) with a lock file "<id>.lock" that it holds
// locked (flock) for as long as it runs, and its recovery file "<id>.recovery".
// The kernel releases the lock when the program dies, however it dies, so a
// recovery file whose lock can be taken, or that has none, belongs to a
// program that no longer runs; a reused process number changes nothing. A lock
// file is locked before it gets its name, so no visible lock is ever free
// while its owner runs. A start claims such a file by renaming it into its own
// place, which only one program can do: two programs never take each other's
// file, nor the same orphan.
#pragma once

#include <optional>
#include <string>

namespace orv {

// $XDG_STATE_HOME/orvela, or ~/.local/state/orvela when that is unset (or not
// an absolute path); empty when neither can be found.
std::string RecoveryDirectory();

class RecoveryPlace {
  public:
    RecoveryPlace() = default;
    ~RecoveryPlace(); // removes the lock file; the recovery file stays
    RecoveryPlace(const RecoveryPlace&) = delete;
    RecoveryPlace& operator=(const RecoveryPlace&) = delete;

    // Takes a place in `directory` (made when missing). False when the
    // directory cannot be made or the lock cannot be taken.
    bool Open(const std::string& directory);
    bool IsOpen() const { return lockFd_ >= 0; }
    const std::string& Id() const { return id_; }
    // This program's recovery file (it may not exist).
    std::string FilePath() const;
    // Removes this program's recovery file, if there is one.
    void RemoveFile() const;

    // Finds the recovery file of a program that no longer runs, the newest
    // first, and moves it into this place: FilePath() then names it. Lock
    // files of programs that ended without one are removed on the way.
    bool ClaimOrphan();
    // A claimed file that could not be read is renamed aside ("<id>.unreadable")
    // and kept; returns the name it got.
    std::optional<std::string> SetFileAside() const;

  private:
    std::string directory_;
    std::string id_;
    std::string claimedId_; // the program whose file was claimed last
    int lockFd_ = -1;
};

} // namespace orv
