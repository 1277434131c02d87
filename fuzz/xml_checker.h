// A small, strict checker of well-formed XML, to judge what the MusicXML
// export writes: valid UTF-8 of characters XML allows, one root element,
// balanced start and end tags, quoted attributes without repeats, and no raw
// '<' or '&' in text or attribute values (only the five named references and
// character references). The prolog may hold the XML declaration, processing
// instructions, comments and one document type declaration.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::fuzz {

struct XmlAttribute {
    std::string_view name;
    std::string_view value; // as written, references not replaced
};

// Called at each start tag, the root at depth 0.
using XmlStartTag = std::function<void(int depth, std::string_view name,
                                       const std::vector<XmlAttribute>& attributes)>;

// An empty text when the document is well-formed, else what is wrong and where.
std::string CheckXml(std::string_view text, const XmlStartTag& onStart = {});

} // namespace orv::fuzz
