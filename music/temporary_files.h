// Temporary files that are being written beside their targets, and their
// removal when a signal ends the process: a batch run stopped by Ctrl+C, kill
// or a closed terminal leaves no half-written file behind.
#pragma once

#include <string>

namespace orv {

// Marks one temporary file for removal by RemoveTemporaryFiles while the mark
// lives. Mark the name before creating the file (names hold the process id,
// so a name that turns out to be taken is a stale file of this process's
// name); forget it once the file is renamed over its target or removed. Any
// thread; a few marks at a time (a mark that finds no room marks nothing).
class TemporaryFileMark {
  public:
    TemporaryFileMark() = default;
    explicit TemporaryFileMark(const std::string& path) { Mark(path); }
    ~TemporaryFileMark() { Forget(); }
    TemporaryFileMark(const TemporaryFileMark&) = delete;
    TemporaryFileMark& operator=(const TemporaryFileMark&) = delete;

    void Mark(const std::string& path);
    void Forget();

  private:
    int slot_ = -1;
};

// Removes every marked file now. Async-signal-safe: it only reads fixed
// buffers and calls unlink.
void RemoveTemporaryFiles();

// From now on SIGINT, SIGTERM and SIGHUP remove every marked file and then end
// the process with the signal's default action, as if there were no handler.
// A signal that the process was started ignoring stays ignored.
void RemoveTemporaryFilesOnSignals();

} // namespace orv
