// What a printout shows above its first system: the song's title and author
// from its annotation.
#pragma once

#include <string>

namespace orv {

struct PrintoutHeading {
    std::string title;
    std::string author;
    bool Empty() const { return title.empty() && author.empty(); }
};

// The title and author of an annotation, each on one line without the spaces
// around it.
PrintoutHeading HeadingOf(const char* annotation);

// The number at the foot of each printed page.
std::string PageNumberText(int page, int pages);

} // namespace orv
