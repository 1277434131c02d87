// Colours and small pictures: the symbol, button and box images of the program,
// independent of any drawing library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::platform {

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend constexpr bool operator==(Colour, Colour) = default;
};

inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};

// A picture of 1 bit per pixel (ink or paper; ink takes the text colour when
// drawn) or of RGB pixels (drawn in its own colours). Pixel access outside the
// picture reads paper/white and writes nothing, so a bad coordinate cannot
// corrupt memory.
class Bitmap {
  public:
    enum class Depth { Mono, Rgb };

    Bitmap() = default;
    // All paper.
    static Bitmap Mono(int width, int height);
    // All of the given colour.
    static Bitmap Rgb(int width, int height, Colour fill = White);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Depth GetDepth() const { return depth_; }
    bool IsMono() const { return depth_ == Depth::Mono; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Mono pictures: whether the pixel is ink. An RGB pixel counts as ink
    // when it is black.
    bool Ink(int x, int y) const;
    void SetInk(int x, int y, bool ink);
    // The pixel's colour; a mono picture gives black for ink, white for paper.
    Colour Pixel(int x, int y) const;
    // On a mono picture, black becomes ink and every other colour paper.
    void SetPixel(int x, int y, Colour colour);

    // The resource name the picture was loaded under (empty when made in code);
    // lets recorded drawings and messages say which symbol they mean.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A drawing library may keep its converted form of the picture here, so a
    // symbol drawn hundreds of times a page is converted once. Copies share it;
    // changing a pixel drops it. User-interface thread only.
    struct RenderCache {
        virtual ~RenderCache() = default;
    };
    RenderCache* Cache() const { return cache_.get(); }
    void SetCache(std::shared_ptr<RenderCache> cache) const { cache_ = std::move(cache); }

  private:
    size_t IndexOf(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }

    int width_ = 0;
    int height_ = 0;
    Depth depth_ = Depth::Mono;
    std::vector<uint8_t> ink_;    // Mono: 1 = ink
    std::vector<Colour> colours_; // Rgb
    std::string name_;
    mutable std::shared_ptr<RenderCache> cache_;
};

} // namespace orv::platform
