// The song's lyrics (syllables separated by single spaces, one per note of
// track 0 that is neither a rest nor tied) and the annotation's four parts.
#pragma once

#include <string>

#include "music/song_records.h"

namespace orv {

void ClearLyrics(LyricsText& lyrics);
// Offset of syllable k: after k spaces, or the text's end when it has fewer.
int SyllableOffset(const LyricsText& lyrics, int k);
std::string LyricsFrom(const LyricsText& lyrics, int k);
// Syllable k up to the next space, at most 20 characters.
std::string SyllableAt(const LyricsText& lyrics, int k);
// Everything from syllable k on is replaced by the text; the result is cut at
// the lyrics' capacity.
void ReplaceLyricsFrom(LyricsText& lyrics, int k, const std::string& text);

// The annotation is "notes~title~author~copyright"; missing parts are empty.
struct AnnotationParts {
    std::string notes, title, author, copyright;
};
AnnotationParts SplitAnnotation(const char* annotation);
// Joins the parts, each cut to its edit's limit (254, 79, 79, 79), and stores
// the result cut to the annotation's capacity.
void JoinAnnotation(const AnnotationParts& parts, char (&annotation)[AnnotationCapacity + 1]);

} // namespace orv
