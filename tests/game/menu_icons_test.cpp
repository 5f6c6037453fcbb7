// The main menu's turning icons on the generated data, as a player sees them: each button's icon
// is big enough to read, stays inside its window while it turns, stands in the window's lower
// part on the pedestal and is shaded (not one flat colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "support/player.h"
#include "tools/data/contact_sheet.h"

namespace {

using namespace play;

struct IconPixels {
    int32_t count = 0, left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool touchesBorder = false;
    std::array<int32_t, 16> brightness{};  // pixels per sixteenth of the brightness range
};

uint16_t To565(uint32_t argb) {
    return static_cast<uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}

int32_t Distance(uint16_t a, uint16_t b) {
    return std::abs((a >> 11) - (b >> 11)) + std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) / 2 + std::abs((a & 31) - (b & 31));
}

// The pixels of the 3D view that differ from the page's background picture.
IconPixels Measure(const data::DecodedImage& background) {
    IconPixels out;
    const MenuScreen& m = *Menu();
    const MenuLayout& l = m.layout;
    uint16_t* back = nullptr;
    m.display->GetBackBuffer(&back);
    if (!back) return out;
    const int32_t pitch = m.display->yPitch / 2;
    for (int32_t y = l.Menu3DTop; y < l.Menu3DTop + l.Menu3DHeight; ++y)
        for (int32_t x = l.Menu3DLeft; x < l.Menu3DLeft + l.Menu3DWidth; ++x) {
            const uint16_t shown = back[y * pitch + x];
            if (Distance(shown, To565(background.argb[static_cast<size_t>(y) * background.width + x])) <= 3) continue;
            ++out.count;
            out.left = std::min(out.left, x), out.right = std::max(out.right, x);
            out.top = std::min(out.top, y), out.bottom = std::max(out.bottom, y);
            if (x == l.Menu3DLeft || y == l.Menu3DTop || x == l.Menu3DLeft + l.Menu3DWidth - 1 ||
                y == l.Menu3DTop + l.Menu3DHeight - 1)
                out.touchesBorder = true;
            const int32_t level = (shown >> 11) * 2 + ((shown >> 5) & 63) + (shown & 31) * 2;  // 0..251
            ++out.brightness[std::min(15, level / 16)];
        }
    return out;
}

class MenuIcons : public Player {};

TEST_F(MenuIcons, EveryButtonShowsAShadedIconOnThePedestalInsideItsWindow) {
    const data::DataFiles& files = GeneratedSet();
    const auto bmp = files.find("menu/img/bg_main.bmp");
    ASSERT_NE(bmp, files.end());
    data::DecodedImage background;
    ASSERT_TRUE(data::DecodeBmp(bmp->second, &background));

    NewPilotToMainMenu("ICON");
    for (int32_t button = 1; button <= 7; ++button) {
        const std::string name = button == 7 ? "BUTTONSETTINGS" : "BUTTON" + std::to_string(button);
        WaitFor("focus " + name, [name, last = uint32_t{0}]() mutable {
            if (Focused() == name) return true;
            if (host::TickCount() - last >= 300) {
                last = host::TickCount();
                Press(kVkDown);
            }
            return false;
        });
        // Two looks while the icon turns, after it has flown in.
        for (uint32_t wait : {2500u, 900u}) {
            Wait(wait);
            Do("look at " + name, [name, &background] {
                SCOPED_TRACE(name);
                const IconPixels icon = Measure(background);
                const MenuLayout& l = Menu()->layout;
                ASSERT_GT(icon.count, 0);
                // Readable: about 50 pixels or more one way, 30 the other, and a fair share of
                // the window.
                const int32_t w = icon.right - icon.left + 1, h = icon.bottom - icon.top + 1;
                EXPECT_GE(std::max(w, h), 48);
                EXPECT_GE(std::min(w, h), 30);
                EXPECT_GE(icon.count * 20, l.Menu3DWidth * l.Menu3DHeight);
                EXPECT_FALSE(icon.touchesBorder);
                // On the pedestal: its foot in the lower part of the window.
                EXPECT_GE(icon.bottom, l.Menu3DTop + l.Menu3DHeight * 3 / 5);
                // Shaded: at least four brightness bands each hold a hundredth of its pixels.
                int32_t bands = 0;
                for (int32_t n : icon.brightness) bands += n * 100 >= icon.count;
                EXPECT_GE(bands, 4);
            });
        }
    }
    Run(120000);
}

}  // namespace
