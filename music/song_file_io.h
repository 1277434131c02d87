// Whole-file reads and writes for the music file, kept apart from its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Reads at most limit bytes from the start of the file; false when it cannot be
// opened or read.
bool ReadFileHead(const std::string& path, size_t limit, std::vector<uint8_t>& out);

// Writes the bytes to a new file in the target's directory, flushes it to disk
// and renames it over the target. A target that is a directory or that the
// user may not write is refused. On any failure the target is untouched and
// the temporary file is removed and errno holds the reason of the call that
// failed. An existing target's permissions are kept; a symbolic link is
// followed, so the file it names is replaced.
bool ReplaceFile(const std::string& path, const uint8_t* data, size_t size);

} // namespace orv
