/*
 * Feeds annotations to HeadingOf and compares the title and author it returns: the second and
 * third "~" parts, each cleaned to one line.
 */
#include "notation/printout_heading.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(PrintoutHeadingTest, TitleAndAuthorComeFromTheirPartsOfTheAnnotation) {
    struct Case {
        const char* annotation;
        const char* title;
        const char* author;
    } cases[] = {
        {"notes\r\nmore~Gymnopédie~E. Satie~(c) 1888", "Gymnopédie", "E. Satie"},
        {"", "", ""},
        {"all notes, no parts", "", ""},
        {"~~~", "", ""},
        {"~Title only", "Title only", ""},
        {"~~Author only~", "", "Author only"},
        {"n~  spaced   ~\tby\r\nline ~c", "spaced", "by  line"},
        {"n~a~b~c~d", "a", "b"}, // a fourth "~" belongs to the copyright
    };
    // A CR and LF become one space each, which is why "by" and "line" end up two spaces apart.
    // Empty() must hold only when both fields are empty.
    for (const Case& c : cases) {
        const PrintoutHeading heading = HeadingOf(c.annotation);
        EXPECT_EQ(heading.title, c.title) << c.annotation;
        EXPECT_EQ(heading.author, c.author) << c.annotation;
        EXPECT_EQ(heading.Empty(), !*c.title && !*c.author) << c.annotation;
    }
}

} // namespace
} // namespace orv
