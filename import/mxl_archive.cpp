/*
 * Unpacks the score from a zip archive held in memory, calling libzip through a table of functions
 * opened at run time. ExtractMusicXml opens that table first, as the helpers and the closers all
 * go through it. It then asks the container for the score's path, falls back to a search by file
 * name, and reads the chosen entry under a size limit. Failures come back as false with a message
 * for the user.
 */
#include "import/mxl_archive.h"

#include <cstring>
#include <memory>

#include "import/score_limits.h"
#include "import/xml_document.h"
#include "import/zip_library.h"

namespace orv {

namespace {

constexpr size_t MaxContainerSize = 1u << 20;
constexpr zip_int64_t MaxEntriesSearched = 10000;

// Set before any archive is read; ExtractMusicXml stops first when libzip
// cannot be opened.
const ZipLibrary* zipLibrary = nullptr;
const ZipLibrary& Zip() {
    return *zipLibrary;
}

// Discarding closes the archive without writing anything back, which suits one opened read-only.
struct ZipCloser {
    void operator()(zip_t* zip) const { Zip().zip_discard(zip); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { Zip().zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// Copies the text, which belongs to the error object, so the caller may finish that object
// afterwards.
std::string Reason(zip_error_t* e) {
    return Zip().zip_error_strerror(e);
}

// The entry's bytes, at most `limit` of them: past that the entry is refused.
bool ReadEntry(zip_t* zip, zip_uint64_t index, size_t limit, std::vector<uint8_t>& out,
               std::string& error) {
    std::unique_ptr<zip_file_t, EntryCloser> file(Zip().zip_fopen_index(zip, index, 0));
    if (!file) {
        error =
            "the compressed MusicXML file cannot be opened: " + Reason(Zip().zip_get_error(zip));
        return false;
    }
    // On failure further down, out may hold part of the entry; it is complete only when the result
    // is true.
    out.clear();
    uint8_t chunk[65536];
    for (;;) {
        zip_int64_t got = Zip().zip_fread(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            error = "the compressed MusicXML file is damaged: " +
                    Reason(Zip().zip_file_get_error(file.get()));
            return false;
        }
        if (got == 0) return true;
        // Counts the bytes really unpacked rather than a size the archive declares, and tests
        // before appending, so out never grows past the limit. An entry of exactly the limit
        // passes.
        if (out.size() + size_t(got) > limit) {
            error =
                "the compressed MusicXML file expands past " + std::to_string(limit >> 20) + " MiB";
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
}

bool EndsWith(const std::string& s, const char* end) {
    size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The score's path as the container names it, or "" when it names none.
std::string ContainerRoot(zip_t* zip) {
    zip_int64_t index = Zip().zip_name_locate(zip, "META-INF/container.xml", 0);
    std::vector<uint8_t> bytes;
    // A container that cannot be read or parsed is not an error: the empty path sends the caller
    // to the search by name.
    std::string ignored;
    if (index < 0 || !ReadEntry(zip, zip_uint64_t(index), MaxContainerSize, bytes, ignored))
        return {};
    XmlDocument container;
    if (!container.Parse(bytes.data(), bytes.size(), 16 * MaxContainerSize, ignored)) return {};
    for (pugi::xml_node root : container.Root().child("rootfiles").children("rootfile")) {
        // A container may list other renderings of the score, such as a PDF. The first rootfile of
        // the MusicXML type, or with no type given, is taken.
        std::string type = root.attribute("media-type").value();
        if (type.empty() || type == "application/vnd.recordare.musicxml+xml")
            return root.attribute("full-path").value();
    }
    return {};
}

// Without a container: the first score-like entry outside META-INF.
std::string FirstScoreEntry(zip_t* zip) {
    zip_int64_t count = Zip().zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && i < MaxEntriesSearched; ++i) {
        const char* name = Zip().zip_get_name(zip, zip_uint64_t(i), 0);
        if (!name) continue;
        std::string s = name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (s.rfind("META-INF/", 0) == 0) continue;
        if (EndsWith(s, ".musicxml") || EndsWith(s, ".xml")) return s;
    }
    return {};
}

} // namespace

bool LooksLikeZip(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0;
}

bool ExtractMusicXml(const uint8_t* data, size_t size, std::vector<uint8_t>& xml,
                     std::string& error) {
    if (size > MaxArchiveSize) {
        error = "the compressed MusicXML file is larger than " +
                std::to_string(MaxArchiveSize >> 20) + " MiB";
        return false;
    }
    std::string why;
    zipLibrary = OpenZipLibrary(why);
    if (!zipLibrary) {
        error = "compressed MusicXML files cannot be read: " + why;
        return false;
    }
    zip_error_t zipError;
    Zip().zip_error_init(&zipError);
    // The 0 leaves the buffer with the caller, so data must stay valid while the archive is open,
    // which is until this function returns.
    zip_source_t* source = Zip().zip_source_buffer_create(data, size, 0, &zipError);
    Archive zip(source ? Zip().zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr);
    if (!zip) {
        // Opening takes over the source only when it succeeds; after a failure it still has to be
        // freed here.
        if (source) Zip().zip_source_free(source);
        error = "not a readable compressed MusicXML file: " + Reason(&zipError);
        Zip().zip_error_fini(&zipError);
        return false;
    }
    Zip().zip_error_fini(&zipError);
    std::string path = ContainerRoot(zip.get());
    if (path.empty()) path = FirstScoreEntry(zip.get());
    // The search by name serves only when the container gives no path. A path it gives that is not
    // in the archive ends in the error below.
    zip_int64_t index = path.empty() ? -1 : Zip().zip_name_locate(zip.get(), path.c_str(), 0);
    if (index < 0) {
        error = "the compressed MusicXML file holds no score";
        return false;
    }
    return ReadEntry(zip.get(), zip_uint64_t(index), MaxMusicXmlSize, xml, error);
}

} // namespace orv
