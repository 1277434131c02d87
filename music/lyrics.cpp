/*
 * Lyrics are one zero-terminated text in which each space ends a syllable, and reading or
 * replacing from syllable k starts at the place SyllableOffset finds. A missing text reads as
 * empty and is not written to. Annotations are also one string, four fields divided by '~'.
 */
#include "music/lyrics.h"

#include <algorithm>
#include <cstring>

namespace orv {

void ClearLyrics(LyricsText& lyrics) {
    if (lyrics.text) lyrics.text[0] = 0;
}

// Two spaces in a row enclose an empty syllable: in "la  di", "di" is syllable 2. A k past the
// last syllable gives the end of the text.
int SyllableOffset(const LyricsText& lyrics, int k) {
    if (!lyrics.text) return 0;
    const char* text = lyrics.text.get();
    int offset = 0;
    for (int spaces = 0; spaces < k && text[offset]; ++offset) {
        if (text[offset] == ' ') ++spaces;
    }
    return offset;
}

std::string LyricsFrom(const LyricsText& lyrics, int k) {
    if (!lyrics.text) return {};
    return std::string(lyrics.text.get() + SyllableOffset(lyrics, k));
}

std::string SyllableAt(const LyricsText& lyrics, int k) {
    if (!lyrics.text) return {};
    const char* start = lyrics.text.get() + SyllableOffset(lyrics, k);
    size_t length = std::strcspn(start, " ");
    return std::string(start, std::min<size_t>(length, 20));
}

void ReplaceLyricsFrom(LyricsText& lyrics, int k, const std::string& text) {
    if (!lyrics.text) return;
    int offset = SyllableOffset(lyrics, k);
    // The closing zero can land at index LyricsCapacity, so the buffer must hold one byte more
    // than that.
    size_t room = LyricsCapacity - static_cast<size_t>(offset);
    size_t n = std::min(text.size(), room);
    std::memcpy(lyrics.text.get() + offset, text.data(), n);
    lyrics.text[offset + n] = 0;
}

AnnotationParts SplitAnnotation(const char* annotation) {
    AnnotationParts parts;
    std::string* fields[4] = {&parts.notes, &parts.title, &parts.author, &parts.copyright};
    int field = 0;
    for (const char* c = annotation; *c; ++c) {
        if (*c == '~' && field < 3)
            ++field;
        else
            fields[field]->push_back(*c);
    }
    return parts;
}

void JoinAnnotation(const AnnotationParts& parts, char (&annotation)[AnnotationCapacity + 1]) {
    std::string text = parts.notes.substr(0, 254) + "~" + parts.title.substr(0, 79) + "~" +
                       parts.author.substr(0, 79) + "~" + parts.copyright.substr(0, 79);
    size_t n = std::min<size_t>(text.size(), AnnotationCapacity);
    std::memcpy(annotation, text.data(), n);
    annotation[n] = 0;
}

} // namespace orv
