/*
 * Takes four tape pictures apart and checks the colours found, the plainness of the face and that
 * the parts add up to the picture. The parts are put together by hand from their cells, so
 * SplitButtonPicture is tested without a canvas or DrawButtonLayers.
 */
#include "playback/view/button_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/qt/resource_images.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

using platform::Colour;

// Right and bottom are exclusive: the face is cells 3 to 26, 24 each way, the same square the tape
// window uses.
constexpr platform::Rect Face{3, 3, 27, 27};
constexpr Colour Dark{128, 128, 128}, DarkRed{128, 0, 0};

// Every tape picture comes apart into a frame with a plain face and the
// sign's colours, which drawn together give the picture again.
TEST(ButtonLayersTest, TheFrameAndTheSignMakeThePicture) {
    test::TestApplication();
    struct Case {
        const char* name;
        std::vector<Colour> sign;
    } cases[] = {
        {"PLAY", {platform::Black}},
        {"ALL_OFF", {platform::Black, DarkRed}},
        {"PLAY_SHADE", {Dark, platform::White}}, // a sign engraved in the face
        {"STOP_SHADE", {Dark, platform::White}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<platform::Bitmap> picture = platform::LoadNamedImage("tape", c.name);
        // Ends the whole test when a picture fails to load, since the optional is dereferenced
        // next.
        ASSERT_TRUE(picture);
        const ButtonLayers layers = SplitButtonPicture(*picture, Face);
        std::vector<Colour> colours;
        for (const auto& [colour, cells] : layers.sign)
            colours.push_back(colour);
        // Layers come in the order the scan meets their colours, which depends on the drawing.
        // Sorting both lists removes that order, while a colour with two layers would still fail
        // the comparison.
        std::sort(colours.begin(), colours.end(), [](Colour a, Colour b) {
            return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
        });
        std::vector<Colour> expected = c.sign;
        std::sort(expected.begin(), expected.end(), [](Colour a, Colour b) {
            return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
        });
        EXPECT_EQ(colours, expected);
        const Colour face = picture->Pixel(Face.left, Face.top);
        for (int y = Face.top; y < Face.bottom; ++y)
            for (int x = Face.left; x < Face.right; ++x)
                ASSERT_EQ(layers.frame.Pixel(x, y), face) << x << "," << y;
        // Each sign cell over the frame gives the picture again.
        for (int y = 0; y < picture->Height(); ++y) {
            // Runs over the whole picture, so a border or bevel altered by the split is caught
            // too.
            for (int x = 0; x < picture->Width(); ++x) {
                Colour shown = layers.frame.Pixel(x, y);
                for (const auto& [colour, cells] : layers.sign)
                    if (cells.Ink(x, y)) shown = colour;
                ASSERT_EQ(shown, picture->Pixel(x, y)) << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace orv
