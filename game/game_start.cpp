// Until the game itself lands, the start-up opens one plain screen of its own: a test pattern
// that shows the frame, the stylus and the keys working end to end.
#include "game/game_start.h"

#include "engine/core/application.h"
#include "engine/screens/screen.h"
#include "platform/win32/ce/display.h"
#include "platform/win32/ce/globals.h"

namespace {

// Keeps the top 5, 6 and 5 bits of each component: (255, 40, 0) gives 31<<11 | 10<<5 | 0 = 0xF940.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// A layer that paints a colour gradient over its clip rectangle, with a kMarker-square marker
// drawn over it.
class PatternLayer : public Layer {
public:
    void Draw(DrawTarget& t) override {
        for (int32_t y = t.clip.top; y < t.clip.bottom; ++y) {
            uint16_t* p = t.PixelAt(t.clip.left, y);
            for (int32_t x = t.clip.left; x < t.clip.right; ++x, ++p) {
                // The red part rises across the width and the blue part rises down the height; the
                // guards keep a zero width or height from dividing by zero.
                bool inMarker = x >= markerX && x < markerX + kMarker && y >= markerY && y < markerY + kMarker;
                *p = inMarker ? markerColour : Rgb565((x * 255) / (width ? width : 1), 40, (y * 255) / (height ? height : 1));
            }
        }
    }
    // The old and the new square are both invalidated, so the gradient is repainted where the
    // marker was and the marker is drawn where it goes. Without an owner, only the position
    // changes.
    void MoveMarker(int32_t nx, int32_t ny) {
        if (owner) owner->InvalidateRect(Rect{markerX, markerY, markerX + kMarker, markerY + kMarker});
        markerX = nx;
        markerY = ny;
        if (owner) owner->InvalidateRect(Rect{markerX, markerY, markerX + kMarker, markerY + kMarker});
    }

    static constexpr int32_t kMarker = 16;
    int32_t markerX = 0;
    int32_t markerY = 0;
    uint16_t markerColour = 0xFFFF;
};

class PlainScreen : public Screen {
public:
    explicit PlainScreen(Display* d) : Screen(d, "plain") { updatePeriod = drawPeriod = 20; }
    // Builds one full view holding the pattern layer, which follows the view's size.
    void Enter(int32_t) override {
        View* view = CreateFullView();
        layer = new PatternLayer();
        layer->flags = Layer::kFollowsViewSize;
        view->AddLayer(layer, 0);
    }
    // The layer pointer is cleared so that Update and the input handlers skip it until the next
    // Enter.
    void Leave() override {
        while (views.Count() > 0) DestroyView(views[0]);
        layer = nullptr;
    }
    // The step wraps with modulo: on a 240-wide display x goes 0, 2, … 222, then (222+2) % 224 =
    // 0.
    void Update() override {
        // The marker travels along the top edge until the stylus or a key takes it.
        if (!held && !still && layer)
            layer->MoveMarker((layer->markerX + 2) % (display->width - PatternLayer::kMarker), layer->markerY);
    }
    int32_t OnPointer(int32_t type, int32_t x, int32_t y) override {
        // held is true for any event but a lift. The marker centres on the stylus point for every
        // event, the lift included.
        held = type != kPointerUp;
        if (layer) layer->MoveMarker(x - PatternLayer::kMarker / 2, y - PatternLayer::kMarker / 2);
        return 1;
    }
    int32_t OnKey(int32_t direction, int32_t gameKey, int32_t) override {
        // Game key 5 asks to quit and game key 4 toggles the travel. Every key press, these two
        // included, flips the green bits of the marker colour and repaints the marker.
        if (direction == kKeyDown && gameKey == 5) RequestQuit();
        if (direction == kKeyDown && gameKey == 4) still = !still;
        if (direction == kKeyDown && layer) {
            layer->markerColour = static_cast<uint16_t>(layer->markerColour ^ 0x07E0);
            layer->MoveMarker(layer->markerX, layer->markerY);
        }
        return 1;
    }

private:
    PatternLayer* layer = nullptr;
    bool held = false;
    bool still = false;
};

// StartGame fills these and ShutDownGame releases them.
Application* TheApplication = nullptr;
Display* PlainDisplay = nullptr;

}  // namespace

// Opens the plain screen as the only screen and returns 1.
int32_t StartGame() {
    TheApplication = new Application();
    PlainDisplay = CreateDisplay();
    TheApplication->AddScreen(new PlainScreen(PlainDisplay));
    TheApplication->ChangeScreen("plain", 0);
    return 1;
}

// Closes the application before the display and deletes both; the pointers are cleared, so a
// second call finds them null and does nothing.
void ShutDownGame() {
    if (TheApplication) TheApplication->Close();
    delete TheApplication;
    TheApplication = nullptr;
    if (PlainDisplay) {
        PlainDisplay->Close();
        delete PlainDisplay;
        PlainDisplay = nullptr;
    }
}
