/*
 * Exercises Sprite through its public calls: defaults and Reset from the shared description, frame
 * choice, animations built from letter strings with intro, loop and outro parts and a queued
 * follow-up, marking of the old rectangle through a SpriteContainer, rectangle and hit geometry,
 * and bitmap wrapping. The helpers build strip bitmaps cut into 32-row frames and attach
 * animations, and Play samples the frame after each Animate. RecordingLayer stands in for the
 * sprite's layer and keeps every rectangle and depth change the sprite reports, so tests can check
 * what was marked and when.
 */
#include "engine/graphics2d/sprite.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/graphics2d/blitters.h"
#include "tests/engine/graphics2d/blit_test_support.h"

namespace {

using namespace blit_test;
using namespace SpriteFlags;

// InvalidateSprite reads the sprite's rectangle at the moment of the call, so each entry in marked
// is the area before the change takes effect; ReinsertSprite reads s->z before the sprite stores
// the new depth, which is why moves holds old and new depth.
struct RecordingLayer : SpriteContainer {
    void InvalidateSprite(Sprite* s) override {
        Rect r;
        s->GetRect(r, 0, 0);
        marked.push_back(r);
    }
    void ReinsertSprite(Sprite* s, int32_t z) override { moves.push_back({s->z, z}); }

    std::vector<Rect> marked;
    std::vector<std::pair<int32_t, int32_t>> moves;  // old and new depth
};

// A sprite over a strip of `frames` frames of 32 rows.
std::unique_ptr<Sprite> StripSprite(int32_t frames) {
    // The bitmap is 2 pixels wide and 32 rows per frame, every pixel 1, so frame n starts at n *
    // 32 * 2 pixels.
    auto s = MakeSprite(MakeBitmap(2, 32 * frames, std::vector<uint16_t>(64 * frames, 1)), 0);
    UseFrames(*s, 32, 0);
    return s;
}

// Strings are duplicated with MemoryManager::StrDup and a null part stays null; animations are
// indexed in the order added, so the first one added is index 0.
void AddAnimation(Sprite& s, const char* name, int32_t delay, const char* intro, const char* loop, const char* outro) {
    auto* a = new SpriteAnimation;
    a->name = MemoryManager::StrDup(name);
    a->delay = delay;
    a->intro = intro ? MemoryManager::StrDup(intro) : nullptr;
    a->loop = loop ? MemoryManager::StrDup(loop) : nullptr;
    a->outro = outro ? MemoryManager::StrDup(outro) : nullptr;
    s.data->animations.Add(a);
}

// Frames shown by n calls of Animate.
std::vector<int32_t> Play(Sprite& s, int n) {
    std::vector<int32_t> shown;
    for (int i = 0; i < n; ++i) {
        s.Animate();
        shown.push_back(s.frame);
    }
    return shown;
}

TEST(SpriteTest, NewSpriteAndReset) {
    Sprite s;
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.flags, 0u);
    // Full alpha is 32; SetAlpha and AddAlpha below keep it within 0..32.
    EXPECT_EQ(s.alpha, 32);
    EXPECT_EQ(s.zoom, 1024);
    EXPECT_EQ(s.frame, 0);
    // An animation index of -1 means no animation runs.
    EXPECT_EQ(s.animation, -1);
    EXPECT_EQ(s.width, 0);
    s.SetFrame(3);  // no description: nothing
    EXPECT_EQ(s.frame, 0);
    s.Animate();

    auto w = StripSprite(4);
    w->x = 5;
    w->zoom = 7;
    w->flags = 0x10;
    w->data->DefFlags = GRAB_CENTER;
    w->data->DefPhase = 2;
    w->data->DefAlpha = 20;
    w->data->DefZoom = 512;
    // Reset replaces rather than merges: x goes back to 0, flags become DefFlags, and zoom, alpha
    // and frame come from DefZoom, DefAlpha and DefPhase; frame 2 gives frameOffset 2 * 32 rows *
    // 2 columns = 128.
    w->Reset();
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->flags, GRAB_CENTER);
    EXPECT_EQ(w->zoom, 512);
    EXPECT_EQ(w->alpha, 20);
    EXPECT_EQ(w->frame, 2);
    EXPECT_EQ(w->frameOffset, 2 * 32 * 2);
    EXPECT_EQ(w->height, 32);
    EXPECT_EQ(w->width, 2);
}

TEST(SpriteTest, Frames) {
    auto s = StripSprite(4);
    // Frame 4 of a 4-frame strip and -2 are both out of range, so the frame stays where it was.
    s->SetFrame(4);
    EXPECT_EQ(s->frame, 0);
    s->SetFrame(-2);
    EXPECT_EQ(s->frame, 0);
    s->SetFrame(3);
    EXPECT_EQ(s->frame, 3);
    EXPECT_EQ(s->frameOffset, 3 * 32 * 2);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        // -1 asks for a random frame in 0..FrameCount-1; 200 draws from 4 frames should show more
        // than one value.
        s->SetFrame(-1);
        ASSERT_GE(s->frame, 0);
        ASSERT_LT(s->frame, 4);
        seen.insert(s->frame);
    }
    EXPECT_GT(seen.size(), 1u);

    // A frame height beyond the image leaves no frame to choose, random or not.
    auto tall = MakeSprite(MakeBitmap(2, 10, std::vector<uint16_t>(20, 1)), 0);
    UseFrames(*tall, 32, 0);
    EXPECT_EQ(tall->FrameCount(), 0);
    tall->SetFrame(-1);
    tall->SetFrame(0);
    // With no frames, neither the random nor the explicit request sets a frame, and the offset
    // stays 0.
    EXPECT_EQ(tall->frame, -1);
    EXPECT_EQ(tall->frameOffset, 0);
}

TEST(SpriteTest, AnimationHoldsEachFrameForDelayPlusOneUpdates) {
    auto s = StripSprite(4);
    AddAnimation(*s, "blink", 2, nullptr, "BC", nullptr);
    // The name matches although it is given in capitals; letters count frames from A = 0, so "BC"
    // shows frames 1 and 2.
    s->PlayAnimation("BLINK");
    // Delay 2 holds each letter for three updates: B three times, C three times, then the loop
    // starts again at B.
    EXPECT_EQ(Play(*s, 9), (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 1, 1, 1}));
}

TEST(SpriteTest, IntroLoopOutroAndStop) {
    auto s = StripSprite(5);
    AddAnimation(*s, "run", 0, "AB", "CD", "E");
    s->PlayAnimation("run");
    // The intro AB plays once (0, 1); afterwards only the loop CD repeats (2, 3, 2, 3).
    EXPECT_EQ(Play(*s, 6), (std::vector<int32_t>{0, 1, 2, 3, 2, 3}));
    s->StopAnimation();
    s->Animate();  // the loop string runs to its end
    EXPECT_EQ(s->frame, 2);
    s->Animate();
    EXPECT_EQ(s->frame, 3);
    s->Animate();
    EXPECT_EQ(s->frame, 4);  // outro
    // -2 is set once the outro's last letter has been shown; the following Animate clears it to -1
    // and leaves the frame alone.
    EXPECT_EQ(s->animation, -2);
    s->Animate();
    EXPECT_EQ(s->animation, -1);
    EXPECT_EQ(s->frame, 4);
}

TEST(SpriteTest, QueuedAnimationStartsAfterTheRunningOne) {
    auto s = StripSprite(6);
    AddAnimation(*s, "first", 0, nullptr, "AB", "C");
    AddAnimation(*s, "second", 1, "D", "EF", nullptr);
    s->PlayAnimation("first");
    EXPECT_EQ(Play(*s, 1), std::vector<int32_t>{0});
    // A request while an animation runs does not interrupt it: the running index stays 0 and the
    // new one waits in queuedAnimation.
    s->PlayAnimation("second");
    EXPECT_EQ(s->animation, 0);
    EXPECT_EQ(s->queuedAnimation, 1);
    // B ends the loop string; C is the outro and switches; the new delay holds it once more.
    EXPECT_EQ(Play(*s, 8), (std::vector<int32_t>{1, 2, 2, 3, 3, 4, 4, 5}));
    // Trace: B (1), outro C (2) and switch, C again for the new delay, then D, E, F each held for
    // two updates under delay 1.
    EXPECT_EQ(s->animation, 1);

    // An unknown name only cancels a queued request.
    s->PlayAnimation("first");
    // A second request while one runs replaces the queued index with index 0.
    EXPECT_EQ(s->queuedAnimation, 0);
    s->PlayAnimation("nothing");
    EXPECT_EQ(s->queuedAnimation, -1);
    EXPECT_EQ(s->animation, 1);

    // An animation without strings ends at once.
    AddAnimation(*s, "empty", 0, nullptr, nullptr, nullptr);
    // The running index is cleared by hand so the next request starts at once rather than being
    // queued.
    s->animation = -1;
    s->PlayAnimation("empty");
    s->Animate();
    EXPECT_EQ(s->animation, -1);
}

TEST(SpriteTest, AtSignShowsARandomFrame) {
    auto s = StripSprite(4);
    AddAnimation(*s, "noise", 0, nullptr, "@", nullptr);
    s->PlayAnimation("noise");
    std::set<int32_t> seen;
    for (int i = 0; i < 100; ++i) {
        s->Animate();
        seen.insert(s->frame);
    }
    EXPECT_GT(seen.size(), 1u);
    // Over 100 draws the highest frame seen is 3, the last of the 4 frames.
    EXPECT_EQ(*seen.rbegin(), 3);
}

TEST(SpriteTest, ChangesMarkTheOldRectangleOnce) {
    RecordingLayer layer;
    auto s = MakeSprite(MakeBitmap(10, 4, std::vector<uint16_t>(40, 1)), 0, 5, 6);
    s->layer = &layer;

    // Keeping every coordinate, or setting the ones it already has, is no change and marks
    // nothing.
    s->SetPosition(Sprite::kKeep, Sprite::kKeep, Sprite::kKeep);
    s->SetPosition(5, 6, 0);
    EXPECT_TRUE(layer.marked.empty());
    s->SetPosition(7, Sprite::kKeep, Sprite::kKeep);
    s->SetRotation(10);
    s->SetAlpha(40);
    // 40 is held at 32, the current value, so this call changes nothing.
    EXPECT_EQ(s->alpha, 32);  // alpha stays within 0..32: nothing changed
    s->SetAlpha(16);
    // Position, rotation and alpha all changed, yet only one mark is made: the changed flag stays
    // set until the layer clears it, and the single rectangle is the one from before the first
    // change, at x 5.
    ASSERT_EQ(layer.marked.size(), 1u);
    EXPECT_EQ(layer.marked[0], (Rect{5, 6, 15, 10}));
    EXPECT_EQ(s->x, 7);
    EXPECT_EQ(s->alpha, 16);

    // The layer looked: the next change marks again. A zoom always marks the rectangle at the
    // old zoom, changed flag or not.
    s->changed = 0;
    // A depth change goes through ReinsertSprite with the old depth 0 and the new 500, and also
    // makes the second mark because changed was cleared.
    s->SetPosition(Sprite::kKeep, Sprite::kKeep, 500);
    EXPECT_EQ(layer.moves, (std::vector<std::pair<int32_t, int32_t>>{{0, 500}}));
    EXPECT_EQ(s->z, 500);
    s->flags = RZ_ZOOMED;
    s->SetZoom(2048);
    ASSERT_EQ(layer.marked.size(), 3u);
    // The third mark starts at the new x 7 and has the RZ_ZOOMED rectangle taken before the zoom
    // is stored.
    EXPECT_EQ(layer.marked[2], (Rect{7, 6, 7 + 12, 6 + 6}));

    s->SetFlags(0);
    // changed is still set from the earlier calls, so a flag change adds no mark.
    EXPECT_EQ(layer.marked.size(), 3u);
    s->changed = 0;
    // Adding no flags leaves changed clear and marks nothing; adding TRANS_COLOR to empty flags
    // gives back TRANS_COLOR and makes the fourth mark.
    EXPECT_EQ(s->AddFlags(0), 0u);
    EXPECT_EQ(layer.marked.size(), 3u);
    EXPECT_EQ(s->AddFlags(TRANS_COLOR), TRANS_COLOR);
    EXPECT_EQ(layer.marked.size(), 4u);

    s->alpha = 10;
    // AddAlpha holds the sum within 0..32 and returns 1 only when alpha moved: 10 - 40 goes to 0
    // (1), 0 - 40 stays 0 (0), 0 + 100 goes to 32 (1).
    EXPECT_EQ(s->AddAlpha(-40), 1);
    EXPECT_EQ(s->alpha, 0);
    EXPECT_EQ(s->AddAlpha(-40), 0);
    EXPECT_EQ(s->AddAlpha(100), 1);
    EXPECT_EQ(s->alpha, 32);

    // Without a layer a change only sets the flag.
    Sprite loose;
    loose.SetRotation(5);
    EXPECT_EQ(loose.changed, 1);
}

TEST(SpriteTest, Rectangles) {
    struct Case {
        const char* what;
        int32_t width, height;
        uint32_t flags;
        int32_t zoom, rotation;
        Rect expected;
    };
    // Rotation is counted in 1/65536 of a degree, so 45 * deg is 45 degrees.
    const int32_t deg = 0x10000;
    const Case cases[] = {
        {"plain", 21, 8, 0, 1024, 0, {100, 50, 121, 58}},
        {"horizontal centre", 21, 8, GRAB_HCENTER, 1024, 0, {89, 50, 111, 58}},
        {"right and bottom", 21, 8, GRAB_RIGHT | GRAB_BOTTOM, 1024, 0, {79, 42, 100, 50}},
        {"vertical centre", 21, 8, GRAB_VCENTER, 1024, 0, {100, 46, 121, 55}},
        {"both bits of a pair: the edge", 21, 8, GRAB_RIGHT | GRAB_HCENTER, 1024, 0, {100, 50, 121, 58}},
        {"zoomed", 21, 8, RZ_ZOOMED, 512, 0, {100, 50, 113, 56}},
        {"high quality, centred", 21, 8, RZ_HQZOOMED | GRAB_CENTER, 2048, 0, {78, 41, 123, 60}},
        {"rotozoom square", 30, 30, RZ_ROTOZOOMED, 1024, 0, {79, 29, 122, 72}},
        {"rotozoom square at 45", 30, 30, RZ_ROTOZOOMED, 1024, 45 * deg, {76, 26, 124, 74}},
        // The estimate would be 63 x 33; the turned frame reaches 20 rows either side.
        {"rotozoom long frame turned", 40, 20, RZ_ROTOZOOMED, 1024, 90 * deg, {69, 30, 132, 70}},
    };
    // Each sprite stands at 110,60 and GetRect subtracts the 10,10 given, so a plain 21 by 8 frame
    // spans 100,50 to 121,58; right and bottom anchoring shift it back by its size, to 79,42.
    for (const Case& c : cases) {
        auto s = MakeSprite(MakeBitmap(c.width, c.height, std::vector<uint16_t>(c.width * c.height, 1)), c.flags, 110,
                            60);
        s->zoom = c.zoom;
        s->rotation = c.rotation;
        Rect r;
        s->GetRect(r, 10, 10);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    auto s = MakeSprite(MakeBitmap(21, 8, std::vector<uint16_t>(168, 1)), GRAB_HCENTER, 100, 0);
    // With horizontal centring at x 100, columns 89 to 110 and rows 0 to 7 hit; 88, 111 and row 8
    // miss.
    EXPECT_TRUE(s->HitTest(89, 0, 0, 0));
    EXPECT_TRUE(s->HitTest(110, 7, 0, 0));
    EXPECT_FALSE(s->HitTest(111, 0, 0, 0));
    EXPECT_FALSE(s->HitTest(100, 8, 0, 0));
    EXPECT_FALSE(s->HitTest(88, 0, 0, 0));
}

// For every size, zoom and rotation in 15-degree steps, each pixel BlitSpriteRotoZoomed writes on
// a 120 by 120 canvas must lie inside GetRect; canvas pixels still 0 count as untouched.
TEST(SpriteTest, RotozoomRectangleHoldsEveryDrawnPixel) {
    const int32_t deg = 0x10000;
    for (auto [w, h] : {std::pair{40, 20}, std::pair{20, 40}, std::pair{30, 30}, std::pair{50, 6}}) {
        for (int32_t zoom : {512, 1024, 1800}) {
            for (int32_t rotation = 0; rotation < 360 * deg; rotation += 15 * deg) {
                auto s = MakeSprite(MakeBitmap(w, h, std::vector<uint16_t>(w * h, 1)), RZ_ROTOZOOMED | TRANS_COLOR, 60,
                                    60);
                s->zoom = zoom;
                s->rotation = rotation;
                Canvas canvas(120, 120);
                BlitSpriteRotoZoomed(canvas.Target(), *s, canvas.Clip());
                Rect r;
                s->GetRect(r, 0, 0);
                for (int32_t y = 0; y < 120; ++y) {
                    for (int32_t x = 0; x < 120; ++x) {
                        if (!canvas.At(x, y)) continue;
                        ASSERT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                            << w << "x" << h << " zoom " << zoom << " rotation " << rotation / deg;
                    }
                }
            }
        }
    }
}

TEST(SpriteTest, WrappedBitmapGoesWithTheSprite) {
    Bitmap* b = MakeBitmap(3, 2, std::vector<uint16_t>(6, 9));
    auto s = std::make_unique<Sprite>();
    s->x = 4;
    s->flags = TRANS_COLOR;
    // Wrapping takes the bitmap's size as one frame and resets position and flags, as the checks
    // below show.
    s->WrapBitmap(b);
    EXPECT_EQ(s->GetBitmap(), b);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->flags, 0u);
    EXPECT_EQ(s->FrameCount(), 1);
    // Deleting the sprite frees description and bitmap (the leak checker sees to it).
}

}  // namespace
