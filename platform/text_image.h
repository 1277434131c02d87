// Reading the text image formats the program keeps its pictures in, so that a
// diff of a resource shows the picture: plain PBM ("P1", one 0/1 digit per
// pixel, 1 = ink) for 1-bit symbols and XPM (the C-array form with a colour
// table) for colour pictures. Parsing is strict: anything malformed, truncated,
// oversized or trailing fails with a message instead of guessing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace orv::platform {

// Pictures larger than this in either direction are refused.
inline constexpr int MaxTextImageSide = 4096;

// A mono bitmap from plain PBM text.
std::optional<Bitmap> ParsePbm(std::string_view text, std::string* error = nullptr);
// An RGB bitmap from XPM text. Colours are "#rgb", "#rrggbb", "#rrrrggggbbbb",
// a few common names, or "None", which reads as white (the paper).
std::optional<Bitmap> ParseXpm(std::string_view text, std::string* error = nullptr);
// Either format, told apart by its first characters.
std::optional<Bitmap> ParseTextImage(std::string_view text, std::string* error = nullptr);
// Reads and parses a file; files over 4 MB are refused.
std::optional<Bitmap> ReadTextImageFile(const std::string& path, std::string* error = nullptr);

} // namespace orv::platform
