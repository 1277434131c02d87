/*
 * Checks the syllable and annotation functions against short literal texts. The lyrics tests fill
 * a LyricsText through one helper and ask for syllables by number, with the space as the sole
 * separator, so hyphens stay inside a syllable. The annotation test splits stored text, joins the
 * parts again and compares both results.
 */
#include "music/lyrics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orv {
namespace {

LyricsText Lyrics(const char* text) {
    LyricsText lyrics;
    std::strcpy(lyrics.text.get(), text);
    return lyrics;
}

TEST(Lyrics, SyllablesBySpacesOnly) {
    LyricsText lyrics = Lyrics("Twin-kle twin-kle lit-tle star");
    const char* expected[] = {"Twin-kle", "twin-kle", "lit-tle", "star", "", ""};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(SyllableAt(lyrics, k), expected[k]) << k;

    // The second space ends an empty syllable 1, which begins at offset 2 on that very space, so b
    // is syllable 2.
    LyricsText doubled = Lyrics("a  b");
    EXPECT_EQ(SyllableAt(doubled, 1), "");
    EXPECT_EQ(SyllableAt(doubled, 2), "b");
}

TEST(Lyrics, OffsetsPastTheEnd) {
    LyricsText lyrics = Lyrics("a b c");
    EXPECT_EQ(SyllableOffset(lyrics, 0), 0);
    EXPECT_EQ(SyllableOffset(lyrics, 2), 4);
    // Two spaces in five characters give syllables 0 to 2; syllable 3 falls back to the text's
    // end, 5.
    EXPECT_EQ(SyllableOffset(lyrics, 3), 5);
    EXPECT_EQ(SyllableAt(lyrics, 3), "");
    EXPECT_EQ(LyricsFrom(lyrics, 1), "b c");
}

TEST(Lyrics, SyllableCutAtTwentyCharacters) {
    LyricsText lyrics = Lyrics("abcdefghijklmnopqrstuvwxyz next");
    EXPECT_EQ(SyllableAt(lyrics, 0), "abcdefghijklmnopqrst");
}

TEST(Lyrics, ReplaceKeepsEarlierSyllablesAndCutsAtCapacity) {
    LyricsText lyrics = Lyrics("s0 s1 s2 s3 s4 s5 s6 s7 s8");
    ReplaceLyricsFrom(lyrics, 7, "new words");
    EXPECT_STREQ(lyrics.text.get(), "s0 s1 s2 s3 s4 s5 s6 new words");

    ReplaceLyricsFrom(lyrics, 1, std::string(20000, 'x'));
    EXPECT_EQ(std::strlen(lyrics.text.get()), size_t(LyricsCapacity));
    ClearLyrics(lyrics);
    EXPECT_STREQ(lyrics.text.get(), "");
}

TEST(Annotation, SplitAndJoin) {
    struct Case {
        const char* stored;
        AnnotationParts parts;
        const char* joined;
    } cases[] = {
        {"notes\r\nmore~Title~Author~(c) 1994",
         {"notes\r\nmore", "Title", "Author", "(c) 1994"},
         "notes\r\nmore~Title~Author~(c) 1994"},
        {"only notes", {"only notes", "", "", ""}, "only notes~~~"},
        {"a~b~c~d~e", {"a", "b", "c", "d~e"}, "a~b~c~d~e"},
    };
    for (const auto& c : cases) {
        AnnotationParts parts = SplitAnnotation(c.stored);
        EXPECT_EQ(parts.notes, c.parts.notes);
        EXPECT_EQ(parts.title, c.parts.title);
        EXPECT_EQ(parts.author, c.parts.author);
        EXPECT_EQ(parts.copyright, c.parts.copyright);
        char out[AnnotationCapacity + 1];
        JoinAnnotation(parts, out);
        EXPECT_STREQ(out, c.joined);
    }
    AnnotationParts longParts{std::string(300, 'n'), std::string(100, 't'), "", ""};
    char out[AnnotationCapacity + 1];
    JoinAnnotation(longParts, out);
    EXPECT_EQ(std::strlen(out), 254u + 1 + 79 + 2);
}

} // namespace
} // namespace orv
