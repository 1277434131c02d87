/*
 * Turns resource names into bitmaps through a loader and ANDs them onto a borrowed canvas. The set
 * and the single picture share one loading step, which treats a missing and an empty picture
 * alike, so drawing and measuring need only test whether an entry is filled. Drawing needs both a
 * picture and a target, and the target must outlive its use here.
 */
#include "notation/symbol_set.h"

#include <cctype>

#include "platform/text_image.h"

namespace orv {
namespace {

// Order must match symbol::Id, since the enum value is the index here and in bitmaps_.
constexpr std::array<std::string_view, symbol::Count> Names = {
    "REST1",     "REST2", "REST4",   "REST8",      "REST16",     "REST32",
    "REST64",    "ppp",   "pp",      "p",          "mp",         "mf",
    "f",         "ff",    "fff",     "NOTE_BODY2", "NOTE_BODY4", "FLAG_UP",
    "FLAG_DOWN", "DOT",   "TRIPLET", "TIE_LEFT",   "TIE_RIGHT",  "TREBLE",
    "BASS",      "FLAT",  "SHARP",   "NATURAL",    "OCTAVE",     "LOCO",
};

// A usable picture, named after what was asked for so that drawings can say
// which symbol they show.
std::optional<platform::Bitmap> LoadNamed(const SymbolLoader& loader, std::string_view name) {
    // Calling an empty std::function would throw, so no loader counts as no picture.
    if (!loader) return std::nullopt;
    std::optional<platform::Bitmap> bitmap = loader(name);
    if (!bitmap || bitmap->IsEmpty()) return std::nullopt;
    bitmap->SetName(std::string(name));
    return bitmap;
}

platform::Size SizeOfBitmap(const std::optional<platform::Bitmap>& bitmap) {
    if (!bitmap) return {};
    return {bitmap->Width(), bitmap->Height()};
}

} // namespace

std::string_view SymbolName(int index) {
    if (index < 0 || index >= symbol::Count) return {};
    return Names[size_t(index)];
}

SymbolLoader SymbolFileLoader(std::string directory) {
    return [directory = std::move(directory)](std::string_view name) {
        std::string base = directory + "/";
        // The cast matters: toupper is undefined for negative char values other than EOF.
        for (char c : name)
            base += char(std::toupper(static_cast<unsigned char>(c)));
        std::optional<platform::Bitmap> bitmap = platform::ReadTextImageFile(base + ".pbm");
        if (!bitmap) bitmap = platform::ReadTextImageFile(base + ".xpm");
        return bitmap;
    };
}

int SymbolSet::Load(platform::Canvas& target, const SymbolLoader& loader) {
    // Set even when no picture loads; Draw then still does nothing, because Has fails.
    target_ = &target;
    int loaded = 0;
    for (int i = 0; i < symbol::Count; ++i) {
        // Assigning the result also clears an entry left from an earlier load when the new one
        // fails.
        bitmaps_[size_t(i)] = LoadNamed(loader, Names[size_t(i)]);
        loaded += bitmaps_[size_t(i)] ? 1 : 0;
    }
    return loaded;
}

void SymbolSet::Draw(int index, int x, int y) const {
    // Has checks the range before the array is indexed, so any int may be passed.
    if (target_ && Has(index)) target_->AndBitmap(*bitmaps_[size_t(index)], {x, y});
}

platform::Size SymbolSet::SizeOf(int index) const {
    if (index < 0 || index >= symbol::Count) return {};
    return SizeOfBitmap(bitmaps_[size_t(index)]);
}

bool SymbolSet::Has(int index) const {
    return index >= 0 && index < symbol::Count && bitmaps_[size_t(index)].has_value();
}

void SymbolSet::Free() {
    for (auto& bitmap : bitmaps_)
        bitmap.reset();
    target_ = nullptr;
}

bool SymbolBitmap::Load(platform::Canvas& target, const SymbolLoader& loader,
                        std::string_view name) {
    target_ = &target;
    bitmap_ = LoadNamed(loader, name);
    return bitmap_.has_value();
}

void SymbolBitmap::Draw(int x, int y) const {
    if (target_ && bitmap_) target_->AndBitmap(*bitmap_, {x, y});
}

platform::Size SymbolBitmap::Size() const {
    return SizeOfBitmap(bitmap_);
}

void SymbolBitmap::Free() {
    bitmap_.reset();
    target_ = nullptr;
}

} // namespace orv
