// The score's symbol pictures: the set of 30, and the single tempo mark.
// Pictures come through an injected loader (Qt resources in the program,
// files in tests), so the core needs no Qt. A set or a mark may be kept
// loaded and drawn on canvas after canvas (SetTarget), so that a picture is
// read and converted for drawing once, not for every page.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace orv {

// Loads the picture of a resource name; names match without regard to case.
using SymbolLoader = std::function<std::optional<platform::Bitmap>(std::string_view name)>;

namespace symbol {
// Indices into the SymbolSet. Rests and dynamics run in order of value and
// level, so `Rest1 + value - 1` and `Ppp + level` name the right picture.
enum Id : int {
    Rest1,
    Rest2,
    Rest4,
    Rest8,
    Rest16,
    Rest32,
    Rest64,
    Ppp,
    Pp,
    P,
    Mp,
    Mf,
    F,
    Ff,
    Fff,
    NoteBody2,
    NoteBody4,
    FlagUp,
    FlagDown,
    Dot,
    Triplet,
    TieLeft,
    TieRight,
    Treble,
    Bass,
    Flat,
    Sharp,
    Natural,
    Octave,
    Loco,
    Count
};
} // namespace symbol

// Pictures outside the set.
inline constexpr std::string_view TempoBitmapName = "TEMPO_BITMAP";
inline constexpr std::string_view PartBoxName = "PART_BOX";

// Resource name of set entry `index` ("REST1" .. "LOCO", dynamics in lower
// case); empty for an index outside the set.
std::string_view SymbolName(int index);

// Reads "<directory>/<NAME>.pbm", else "<directory>/<NAME>.xpm", NAME in upper case.
SymbolLoader SymbolFileLoader(std::string directory);

class SymbolSet {
  public:
    // Loads every symbol for drawing on `target`, which the set borrows until
    // Free. A symbol that fails to load stays empty. Returns how many loaded.
    int Load(platform::Canvas& target, const SymbolLoader& loader);
    // Symbol `index` with its top-left corner at (x, y), combined with the
    // target by AND: a mono symbol in the target's text colour, the colour
    // symbol (mp) in its own colours. An empty or unknown symbol draws nothing.
    void Draw(int index, int x, int y) const;
    // Width and height; 0 x 0 for an empty or unknown symbol.
    platform::Size SizeOf(int index) const;
    bool Has(int index) const;
    // Draws the pictures already loaded on another canvas (none: nowhere).
    void SetTarget(platform::Canvas* target) { target_ = target; }
    void Free();

  private:
    platform::Canvas* target_ = nullptr;
    std::array<std::optional<platform::Bitmap>, symbol::Count> bitmaps_;
};

// One picture, loaded, drawn and freed on its own (the tempo mark).
class SymbolBitmap {
  public:
    bool Load(platform::Canvas& target, const SymbolLoader& loader, std::string_view name);
    // Drawn as a SymbolSet draws; nothing when not loaded.
    void Draw(int x, int y) const;
    // 0 x 0 when not loaded.
    platform::Size Size() const;
    bool IsLoaded() const { return bitmap_.has_value(); }
    void SetTarget(platform::Canvas* target) { target_ = target; }
    void Free();

  private:
    platform::Canvas* target_ = nullptr;
    std::optional<platform::Bitmap> bitmap_;
};

} // namespace orv
