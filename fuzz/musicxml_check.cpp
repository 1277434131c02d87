// The MusicXML document of the song is well-formed XML, names every part it
// lists, in order, and gives every part the same measures, numbered from 1.
#include <string>
#include <vector>

#include "export/musicxml.h"
#include "fuzz/fuzz_song.h"
#include "fuzz/pipeline_checks.h"
#include "fuzz/xml_checker.h"

namespace orv::fuzz {
namespace {

// Collected in document order while CheckXml runs, and judged after it, when the whole text is
// known to be well-formed.
struct Parts {
    std::string root;
    std::vector<std::string> listed;  // score-part ids
    std::vector<std::string> written; // part ids
    std::vector<int> measures;        // of each written part
    std::string error;
};

// A missing attribute and an empty one both give an empty view.
std::string_view AttributeOf(const std::vector<XmlAttribute>& attributes, std::string_view name) {
    for (const XmlAttribute& a : attributes)
        if (a.name == name) return a.value;
    return {};
}

} // namespace

std::string CheckMusicXmlExport(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    const std::string text = MusicXmlText(*song);
    Parts parts;
    std::string_view parent;
    auto onStart = [&](int depth, std::string_view name, const std::vector<XmlAttribute>& attrs) {
        if (depth == 0) parts.root = name;
        // Set before the tests below, which need it for the children at depth 2. It is only a
        // view, so the characters of the name must stay alive while those children are read.
        if (depth == 1) parent = name;
        if (depth == 2 && parent == "part-list" && name == "score-part")
            parts.listed.emplace_back(AttributeOf(attrs, "id"));
        if (depth == 1 && name == "part") {
            parts.written.emplace_back(AttributeOf(attrs, "id"));
            parts.measures.push_back(0);
        }
        if (depth == 2 && parent == "part" && name == "measure") {
            // There is a count to raise because a parent named "part" has already pushed its 0.
            // The first measure of each part must therefore say 1, the next 2.
            const int number = ++parts.measures.back();
            // Keeps the first mismatch; later ones do not overwrite it.
            if (parts.error.empty() && AttributeOf(attrs, "number") != std::to_string(number))
                parts.error = "MusicXML: measure " + std::to_string(number) + " numbered otherwise";
        }
    };
    if (std::string e = CheckXml(text, onStart); !e.empty()) return "MusicXML: " + e;
    if (!parts.error.empty()) return parts.error;
    if (parts.root != "score-partwise") return "MusicXML: another root element";
    if (parts.written.empty()) return "MusicXML: no part";
    // Compares ids and order at once, so a part listed but not written fails as well.
    if (parts.written != parts.listed) return "MusicXML: the parts differ from the part list";
    // The list is not empty here, since a document without parts has already returned.
    for (int n : parts.measures)
        if (n != parts.measures.front())
            return "MusicXML: parts with different numbers of measures";
    if (parts.measures.front() < 1) return "MusicXML: a part without measures";
    return {};
}

} // namespace orv::fuzz
