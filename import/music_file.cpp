/*
 * Tells what a music file is from its first bytes and takes it to a song. OpenMusicFile reads the
 * bytes and sends them one of two ways: a song file is loaded directly, and an import format goes
 * through ImportMusicBytes, which reads it into a Score and has ConvertScore turn that into the
 * song. Both entry points use DetectMusicFormat, so they agree on what a file is.
 */
#include "import/music_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "import/midi_import.h"
#include "import/musicxml_import.h"
#include "import/mxl_archive.h"
#include "import/score_limits.h"
#include "music/song_file.h"
#include "music/song_file_io.h"

namespace orv {

namespace {

// XML may open with a byte order mark, white space, a declaration or a comment.
bool LooksLikeXml(const uint8_t* data, size_t size) {
    // A UTF-16 byte order mark of either byte order settles it at once: the byte search below
    // would not fit text of two bytes a character.
    if (size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE)))
        return true;
    size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) i = 3;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i < size && data[i] == '<';
}

} // namespace

MusicFormat DetectMusicFormat(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == '2' && data[1] == 'Z') return MusicFormat::Song;
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return MusicFormat::Midi;
    if (LooksLikeZip(data, size)) return MusicFormat::CompressedMusicXml;
    if (LooksLikeXml(data, size)) return MusicFormat::MusicXml;
    return MusicFormat::Unknown;
}

bool IsImportFormat(MusicFormat format) {
    return format == MusicFormat::Midi || format == MusicFormat::MusicXml ||
           format == MusicFormat::CompressedMusicXml;
}

bool ImportMusicBytes(const uint8_t* data, size_t size, const ImportOptions& options,
                      SongDocument& song, ImportReport& report, std::string& error) {
    Score score;
    bool read = false;
    switch (DetectMusicFormat(data, size)) {
    case MusicFormat::Midi:
        read = ReadMidiScore(data, size, score, error);
        break;
    case MusicFormat::MusicXml:
        read = ReadMusicXmlScore(data, size, score, error);
        break;
    case MusicFormat::CompressedMusicXml:
        read = ReadCompressedMusicXmlScore(data, size, score, error);
        break;
    default:
        error = "not a MIDI or MusicXML file";
        return false;
    }
    // Conversion runs only on a score that was read, so an error from the reader is not
    // overwritten.
    return read && ConvertScore(score, options, song, report, error);
}

bool OpenMusicFile(const std::string& path, const ImportOptions& options, SongDocument& song,
                   ImportReport& report, std::string& error) {
    report = ImportReport{};
    std::vector<uint8_t> bytes;
    constexpr size_t Largest = MaxMusicXmlSize;
    // Only as much room as the file needs (one byte more tells a larger file).
    std::error_code failed;
    // This overload reports through `failed` instead of throwing; its return value means nothing
    // then, and the full limit is used as room.
    uintmax_t size = std::filesystem::file_size(path, failed);
    size_t room = failed ? Largest : size_t(std::min<uintmax_t>(size, Largest));
    // A file larger than Largest comes back as Largest + 1 bytes, which is what the size check
    // further down looks for.
    if (!ReadFileHead(path, room + 1, bytes)) {
        error = "the file cannot be read";
        return false;
    }
    MusicFormat format = DetectMusicFormat(bytes.data(), bytes.size());
    if (format == MusicFormat::Song) {
        if (LoadSongBytes(song, bytes.data(), bytes.size())) return true;
        error = "not a readable music file";
        return false;
    }
    if (!IsImportFormat(format)) {
        error = "not a readable music file (neither a song nor MIDI nor MusicXML)";
        return false;
    }
    if (bytes.size() > Largest) {
        error = "the file is larger than " + std::to_string(Largest >> 20) + " MiB";
        return false;
    }
    return ImportMusicBytes(bytes.data(), bytes.size(), options, song, report, error);
}

std::string SongPathFor(const std::string& path) {
    size_t slash = path.rfind('/');
    // A dot counts as an extension only after the first character of the file name: "a.b/song" and
    // "a/.song" get ".orv" appended, while "a/song.mid" becomes "a/song.orv".
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= base) return path + ".orv";
    return path.substr(0, dot) + ".orv";
}

} // namespace orv
