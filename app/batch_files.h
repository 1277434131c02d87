// The files of a batch command (a run without windows): the music file it
// reads (a song, or a MIDI or MusicXML file it imports) and the one file it
// writes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orv {

struct SongDocument;
struct ImportOptions;
struct ImportReport;

// Loads the music file into the song: a song file as it is, a MIDI or
// MusicXML file imported, known by their content; the import's report goes
// to `err`. False with a message on `err` that says what is wrong: missing, a
// directory, not a plain file (a device, a FIFO), or not readable music.
bool LoadBatchSong(const std::string& input, SongDocument& song, std::ostream& err);
bool LoadBatchSong(const std::string& input, const ImportOptions& options, SongDocument& song,
                   ImportReport& report, std::ostream& err);

// True when both paths name one existing file, however they are spelt (the
// same device and inode: links, "./" and ".." all count).
bool IsSameFile(const std::string& a, const std::string& b);

// Writes the bytes to `output` through a temporary file beside it that is
// renamed over it only when complete and flushed. Refuses an output that is
// the input file itself or an existing file that is not a plain file (a
// device such as /dev/full, a folder). False with a message on `err` when
// refused or when the write fails (full disk, file size limit); an existing
// output is then left as it was and no partial file remains.
bool WriteBatchOutput(const std::string& output, const std::string& input,
                      const std::vector<uint8_t>& bytes, std::ostream& err);

// Sets the process up for a batch command: a write past a file size limit
// fails and is reported instead of ending the process, and Ctrl+C, kill or a
// closed terminal take the half-written output with them.
void PrepareBatchRun();

// Writes `text` to the standard output; a text that cannot be written (a full
// disk, a closed pipe) is a failure, said on the standard error as "cannot
// write `what`". Returns the exit status: 0 or 1.
int PrintText(const char* text, const char* what);

} // namespace orv
