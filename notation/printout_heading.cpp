#include "notation/printout_heading.h"

#include "music/lyrics.h"

namespace orv {
namespace {

// A field typed in a one-line edit may still hold a line break from a file.
std::string OneLine(const std::string& field) {
    std::string line;
    for (char c : field)
        line += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

} // namespace

PrintoutHeading HeadingOf(const char* annotation) {
    const AnnotationParts parts = SplitAnnotation(annotation);
    return {OneLine(parts.title), OneLine(parts.author)};
}

std::string PageNumberText(int page, int pages) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

} // namespace orv
