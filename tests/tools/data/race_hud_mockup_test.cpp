// The race HUD as a player sees it: the sample set's HUD sprites composed at the layout's places
// over a frame of track 1, for both build variants and both HUD sizes, and the start panel and
// the settings overlay; each saved as a PNG to look at (race_*.png in the working folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/star_field.h"
#include "game/game_scene.h"
#include "game/race_texts.h"
#include "game/track.h"
#include "tests/tools/data/race_data_support.h"
#include "tools/data/game_tables.h"

namespace {

using race_data_test::LayoutValue;

// A frame that sprites are drawn into in the order of their depth.
class Picture {
public:
    // The frame holds w*h 16-bit pixels, row after row, all starting at 0; the draw target's pitch
    // is w*2 because it counts bytes and each pixel takes two. Its clip covers the whole frame, so
    // sprites that hang past an edge are cut off there.
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, 0) {
        target_.pixels = px_.data();
        target_.yPitch = w * 2;
        target_.clip = Rect{0, 0, w, h};
    }
    // Loads the sprite file again on each call, sets its frame, place, alpha and extra flags, and
    // draws it over what is already there, so later calls cover earlier ones. Because gtest's
    // ASSERT returns only from this helper, a failed load skips this one sprite while the test
    // keeps running and records the failure.
    void Put(const char* file, int x, int y, int frame = 0, int alpha = 32, uint32_t addFlags = 0) {
        Sprite s;
        ASSERT_EQ(s.Load(file, true), 1) << file;
        s.SetFrame(frame);
        s.x = x;
        s.y = y;
        s.alpha = static_cast<uint8_t>(alpha);
        s.flags |= addFlags;
        BlitSprite(nullptr, target_, s, nullptr);
    }
    void Text(Font& font, const char* text, int x, int y, uint32_t addFlags = 0, int alpha = 32) {
        // The rendered text comes back as a sprite that this unique_ptr owns, so it is freed when
        // the call ends; after that it is placed and blended like any loaded sprite.
        std::unique_ptr<Sprite> s(font.RenderTextA(text, 1000, 0, 0, 0, 0, -1));
        ASSERT_NE(s, nullptr);
        s->x = x;
        s->y = y;
        s->flags |= addFlags;
        s->alpha = static_cast<uint8_t>(alpha);
        BlitSprite(nullptr, target_, *s, nullptr);
    }
    // Digits as the race's number display lays them out: a 3-pixel gap after a digit, none
    // around a separator.
    void Number(const char* file, const char* text, int x, int y, int alpha = 32) {
        // The probe is loaded once, only to read the sprite's width, which every glyph advance
        // uses. Each digit moves the cursor 3 pixels plus the width. A ':' (frame 10) or any other
        // non-digit (frame 11) is drawn 3 pixels to the left and takes back the gap. With width 8
        // from x 100, the text "00:4" puts glyphs at 100, 111, 119 and 127.
        Sprite probe;
        ASSERT_EQ(probe.Load(file, true), 1);
        int cursor = x;
        for (const char* c = text; *c; ++c) {
            int at = cursor, frame = 0;
            if (*c >= '0' && *c <= '9') {
                frame = *c - '0';
                cursor += 3;
            } else {
                frame = *c == ':' ? 10 : 11;
                at = cursor - 3;
                cursor -= 3;
            }
            Put(file, at, y, frame, alpha);
            cursor += probe.width;
        }
    }
    void Fill(uint16_t colour) { std::fill(px_.begin(), px_.end(), colour); }
    // Pixels are stored row-major, so (x, y) sits at y*w + x; nothing here checks the bounds.
    uint16_t At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    // Copies a full-width view into the frame starting at row top; the view must have no more than
    // (h - top) rows.
    void Paste(const std::vector<uint16_t>& view, int top) {
        std::copy(view.begin(), view.end(), px_.begin() + static_cast<ptrdiff_t>(top) * w_);
    }
    // Writes the frame to a PNG in the working folder; a failed write is recorded as a failure and
    // the test goes on.
    void Save(const std::string& name) { EXPECT_TRUE(host::headless::SavePng565(name, px_, w_, h_)); }
    const std::vector<uint16_t>& Pixels() const { return px_; }

private:
    int w_, h_;
    std::vector<uint16_t> px_;
    DrawTarget target_;
};

// The bool parameter chooses the build variant: true gives the landscape names and false the
// portrait ones. The layout and both fonts are loaded after Open, and TearDown unloads the fonts
// before Close, in the reverse order.
class RaceHudMockup : public ::testing::TestWithParam<bool>, public race_data_test::RaceDataFixture {
protected:
    void SetUp() override {
        Open(GetParam());
        variant_ = race_data_test::VariantOf(GetParam());
        ASSERT_TRUE(layout_.Load(u"ui/layout_game.ini"));
        ASSERT_EQ(hudFont_.Load(u"arialbki9pt", 0), 1);
        ASSERT_EQ(messageFont_.Load(u"arialbk12pt", 0), 1);
    }
    void TearDown() override {
        hudFont_.Unload();
        messageFont_.Unload();
        Close();
    }
    // Reads a key from the layout's common section, which holds values shared by both HUD sizes.
    int32_t Common(const char* key) { return LayoutValue(layout_, "common", key); }
    // Reads a key from the smallscreen or largescreen section, depending on the HUD size.
    int32_t Sized(bool small, const char* key) { return LayoutValue(layout_, small ? "smallscreen" : "largescreen", key); }
    std::string Name(const char* what, bool small) {
        // For example, Name("hud", true) in the landscape variant gives
        // race_hud_landscape_small.png.
        return std::string("race_") + what + (GetParam() ? "_landscape" : "_portrait") + (small ? "_small" : "_large") + ".png";
    }

    // Track 1 from the chase camera, over the view's rows.
    std::vector<uint16_t> TrackView(int rows) {
        // Loads track 1 fresh on every call. It places the camera at z 30 and a ship at z 34 on
        // the track's third node, facing +z, then picks the visible track pieces for that ship and
        // renders the scene into a new buffer of rows × width. The track is freed only after the
        // render, and the returned buffer is independent of it.
        const int w = variant_.width;
        Track track;
        TrackSettings settings;
        settings.track = 1;
        settings.trackSoundName = "sounds\\tracks\\track01.wav";
        settings.radiusSettingA = 52428;
        settings.radiusSettingB = 39321;
        EXPECT_TRUE(track.LoadTrack(settings)) << track.error;
        Camera camera(0, rows, 0, w, w, 16);
        camera.flags = kCameraClearColour;
        GameScene scene;
        scene.SetCamera(&camera);
        TrackViewContext context;
        context.scene = &scene;
        std::vector<uint16_t> view(static_cast<size_t>(w) * rows, 0);
        DrawTarget target;
        target.pixels = view.data();
        target.yPitch = w * 2;
        target.clip = Rect{0, 0, w, rows};
        // 65536 is 1.0 in the 16.16 fixed point these positions use.
        const int32_t one = 65536;
        camera.position = Vec3Wide{0, -one / 2, 30 * one};
        camera.LookAt(Vec3{0, 0, one}, Vec3{0, -one, 0});
        TrackViewShip ship;
        ship.currentNode = track.trackNodes[2];
        ship.position = Vec3{0, 0, 34 * one};
        ship.axisDirection = Vec3{0, 0, one};
        // Deactivates all pieces first, so that only what UpdateVisibleTrack picks for this ship
        // is in the scene when the frame is begun and rendered.
        track.DeactivateAll(context);
        track.UpdateVisibleTrack(ship, &camera, context);
        BeginSceneFrame(nullptr, nullptr, view.data(), &scene, &camera);
        scene.Render(target, nullptr);
        track.FreeTrack(&scene);
        return view;
    }

    // The panels, gauges, buttons, time and place and the progress bar, as the HUD builds them.
    void Hud(Picture& p, bool small, int boostFrame, int pauseFrame) {
        // Layers go down in draw order, so panels come before the sliders, buttons and covers that
        // sit on them. The small size swaps in the files with the "s" suffix. The boost and pause
        // frames select the buttons' states, while the boost display always shows frame 3.
        const int w = variant_.width;
        p.Put("gamescreen/display1.spr", 0, 0);
        p.Put(small ? "gamescreen\\display2s.spr" : "gamescreen/display2.spr", 0, Sized(small, "Display2Y"));
        // Check lines go at 1/8, 2/8 and 3/8 of the width, and lap lines at the middle and the
        // right edge, each one pixel in. At width 240 they fall at x 30, 60, 90, 119 and 239.
        for (int k = 0; k < 3; ++k) p.Put("ui\\checkline.spr", (w * (k + 1)) / 8, 32);
        p.Put("ui\\lapline.spr", w / 2 - 1, 32);
        p.Put("ui\\lapline.spr", w - 1, 32);
        const int spots[5] = {w * 3 / 10, w * 7 / 20, w / 4, w * 2 / 5, w / 6};
        // Goes from index 4 down to 0, so the player's spot is drawn last and lies over the
        // computer ships' spots. Rows step by 2 pixels, from y 40 for index 4 to y 32 for the
        // player.
        for (int i = 4; i >= 0; --i) p.Put(i ? "ui\\aispot.spr" : "ui\\playerspot.spr", spots[i], 2 * (i + 16));
        p.Number("ui/num.spr", "2", Common("PosNumSprX"), Common("PosNumSprY"));
        p.Number("ui/num.spr", "00:42.17", Common("TimeX"), Common("TimeY"));
        p.Put("ui/speed_slider.spr", Common("SpeedSliderX") + 32, Sized(small, "DisplaySpeed1Y"));
        p.Put(small ? "ui/butt_freezes.spr" : "ui/butt_freeze.spr", Sized(small, "ButtonFreezeX"),
              Sized(small, "ButtonFreezeY"), pauseFrame);
        p.Put(small ? "ui/speed_covers.spr" : "ui/speed_cover.spr", Sized(small, "DisplaySpeed2X"), Sized(small, "DisplaySpeed2Y"));
        p.Put(small ? "ui/butt_boosts.spr" : "ui/butt_boost.spr", Sized(small, "ButtonBoostX"), Sized(small, "ButtonBoostY"),
              boostFrame);
        p.Put("ui/boost.spr", Sized(small, "DisplayBoostX"), Sized(small, "DisplayBoostY"), 3);
        p.Text(hudFont_, "Time: ", Common("TimeSprX"), Common("TimeSprY"));
        p.Text(hudFont_, "Pos: ", Common("PosSprX"), Common("PosSprY"));
    }

    data::Variant variant_;
    IniFile layout_;
    Font hudFont_, messageFont_;
};

TEST_P(RaceHudMockup, RacingWithCheckpointListAndTurnArrow) {
    for (bool small : {false, true}) {
        // Repeats for the large and then the small HUD. The 3D view fills only the band between
        // CameraTop and CameraBottom.
        const int top = Sized(small, "CameraTop"), bottom = Sized(small, "CameraBottom");
        Picture p(variant_.width, variant_.height);
        p.Paste(TrackView(bottom - top), top);
        const char* names[3] = {"Mira Kovan", "Player", "Dex Ortega"};
        for (int n = 1; n <= 3; ++n) {
            const bool player = n == 2;
            // Rows are CheckPLineHeight apart. The second row is the player's, with logo frame 1
            // at alpha 32. The others use frame n+2 at alpha 15, and their names use the layout's
            // alpha on the alpha layer.
            p.Put("ui\\logos.spr", Common("CheckPLogoX"), Common("CheckPLogoY") + (n - 1) * Common("CheckPLineHeight"),
                  player ? 1 : n + 2, player ? 32 : 15);
            p.Text(hudFont_, names[n - 1], Common("CheckPNameX"), Common("CheckPNameY") + (n - 1) * Common("CheckPLineHeight"),
                   player ? 0 : SpriteFlags::ALPHA_LAYER, player ? 32 : Common("CheckPNameAlpha"));
        }
        Sprite arrow;
        ASSERT_EQ(arrow.Load("gamescreen/dir.spr", true), 1);
        // The arrow is centred on the right edge, so half of it is clipped. Its height is the
        // middle of the camera band.
        p.Put("gamescreen/dir.spr", variant_.width - arrow.width / 2, (top + bottom) / 2, 0);
        Hud(p, small, 0, 0);
        p.Save(Name("hud", small));
        // The 3D view shows through between the panels.
        int lit = 0;
        // Counts nonzero pixels in the camera band; more than half must be lit.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < variant_.width; ++x) lit += p.Pixels()[static_cast<size_t>(y) * variant_.width + x] != 0;
        EXPECT_GT(lit, (bottom - top) * variant_.width / 2);
    }
}

TEST_P(RaceHudMockup, StartPanelAndCountdown) {
    for (bool small : {false, true}) {
        // Draws two pictures per size: the start card with the HUD and title, and the countdown
        // graphic over the HUD alone.
        const int top = Sized(small, "CameraTop"), bottom = Sized(small, "CameraBottom");
        const int w = variant_.width;
        Picture p(w, variant_.height);
        p.Paste(TrackView(bottom - top), top);
        p.Put("ui/result_back.spr", w / 2, Common("ResultBackY"), 0, 16);
        const char* names[5] = {"MAXIMILIAN", "Mira Kovan", "Dex Ortega", "Petra Lindqvist", "MAXIMILIAN (G)"};
        const int ships[5] = {1, 1, 2, 1, 3};
        const int line = Common("ResultTimeLine");
        for (int i = 0; i < 5; ++i) {
            const int y = Common("ResultTimeY") + i * line;
            p.Put("ui/result_stripe.spr", w / 2, y, 0, 16);
            p.Number("ui/num_small.spr", "00:00.00", Common("ResultTimeX"), y);
            p.Text(hudFont_, names[i], Common("ResultNameX"), y, SpriteFlags::GRAB_VCENTER);
            // Logo frames are ships[i]-1, so ship numbers 1, 1, 2, 1, 3 give frames 0, 0, 1, 0, 2.
            p.Put("ui/logos.spr", Common("ResultCarX"), y, ships[i] - 1);
        }
        p.Text(hudFont_, "Sponsored by ZRA", w / 2, Common("ResultWRY") + 5 * line,
               SpriteFlags::GRAB_CENTER | SpriteFlags::ALPHA_LAYER, 20);
        Hud(p, small, 3, 4);
        // The title is drawn above the HUD.
        p.Text(messageFont_, "2026 Spring\nHalo Arena", Common("RaceDataX"), Common("RaceDataY"));
        p.Save(Name("start", small));

        Picture c(w, variant_.height);
        c.Paste(TrackView(bottom - top), top);
        Hud(c, small, 0, 0);
        c.Put("gamescreen\\countdown.spr", w / 2, Sized(small, "CountdownY"), 0);
        c.Save(Name("countdown", small));
    }
}

// The card before the countdown as the race builds it (panel and stripes at alpha 16, each
// row's time under its stripe): the same over a white and a black race, every time showing, and
// in a free race, where no title comes, the band above the rows still says what the columns are.
TEST_P(RaceHudMockup, GridCardHidesTheRaceShowsItsTimesAndLabelsItsColumns) {
    // The card's box is computed from the sprite sizes and centred at w/2 and ResultBackY. The
    // stripe's top edge marks where the rows begin.
    const int w = variant_.width, line = Common("ResultTimeLine");
    Sprite back, stripe;
    ASSERT_EQ(back.Load("ui/result_back.spr", true), 1);
    ASSERT_EQ(stripe.Load("ui/result_stripe.spr", true), 1);
    const int left = w / 2 - back.width / 2, top = Common("ResultBackY") - back.height / 2;
    const int firstStripeTop = Common("ResultTimeY") - stripe.height / 2;
    // Builds a card on a frame filled with the given race colour, with or without the times. The
    // times are drawn before their stripes.
    auto card = [&](uint16_t race, bool times) {
        auto p = std::make_unique<Picture>(w, variant_.height);
        p->Fill(race);
        p->Put("ui/result_back.spr", w / 2, Common("ResultBackY"), 0, 16);
        for (int i = 0; i < 5; ++i) {
            const int y = Common("ResultTimeY") + i * line;
            if (times) p->Number("ui/num_small.spr", "00:00.00", Common("ResultTimeX"), y);
            p->Put("ui/result_stripe.spr", w / 2, y, 0, 16);
            p->Put("ui/logos.spr", Common("ResultCarX"), y, i % 2);
        }
        return p;
    };
    const auto overWhite = card(0xFFFF, true), overBlack = card(0x0000, true), noTimes = card(0x0000, false);
    overBlack->Save(Name("grid_card", false));
    int differ = 0;
    // Compares the white and black backgrounds inside the card, 6 pixels in from each edge; any
    // pixel that differs shows the background through the card.
    for (int y = top + 6; y < top + back.height - 6; ++y)
        for (int x = left + 6; x < left + back.width - 6; ++x) differ += overWhite->At(x, y) != overBlack->At(x, y);
    EXPECT_EQ(differ, 0) << "pixels of the card that let the race through";
    for (int i = 0; i < 5; ++i) {
        const int y0 = Common("ResultTimeY") + i * line - 5;
        int digits = 0;
        // An 11-row strip around each row's centre, 60 columns from ResultTimeX, must differ in
        // more than 40 pixels between the cards with and without times.
        for (int y = y0; y < y0 + 11; ++y)
            for (int x = Common("ResultTimeX"); x < Common("ResultTimeX") + 60; ++x)
                digits += overBlack->At(x, y) != noTimes->At(x, y);
        EXPECT_GT(digits, 40) << "row " << i << ": its time hidden under the stripe";
    }
    // Text in the band: bright pixels left of the corner flag, above the first stripe.
    int bright = 0;
    for (int y = top + 3; y < firstStripeTop; ++y)
        for (int x = left + 4; x < left + back.width - 40; ++x) bright += ((overBlack->At(x, y) >> 5) & 63) >= 22;
    EXPECT_GT(bright, 20) << "an empty band";
}

// The heads over the card's columns, as the art draws them above the first stripe: words are ink
// runs apart by 4 or more blank columns. They read SHIP over the badges, PILOT where the names
// start and TIME at the right, each as tall and as bright as a label the eye finds at once.
TEST_P(RaceHudMockup, GridCardColumnHeadsStandApartAndReadable) {
    const int w = variant_.width;
    Sprite back, stripe;
    ASSERT_EQ(back.Load("ui/result_back.spr", true), 1);
    ASSERT_EQ(stripe.Load("ui/result_stripe.spr", true), 1);
    Picture p(w, variant_.height);
    // The card is drawn at alpha 32 over a black frame, so the ink is measured against the card
    // alone.
    p.Put("ui/result_back.spr", w / 2, Common("ResultBackY"), 0, 32);
    const int left = w / 2 - back.width / 2, firstStripeTop = Common("ResultTimeY") - stripe.height / 2;
    // Green of the band itself is 8 of 63; ink is well above it.
    auto green = [&](int x, int y) { return (p.At(x, y) >> 5) & 63; };
    // Scans the 12 rows that end 6 pixels above the first stripe's top edge.
    const int y0 = firstStripeTop - 18, y1 = firstStripeTop - 6;
    struct Word {
        int x0, x1;
    };
    std::vector<Word> words;
    int top = y1, bottom = y0, brightest = 0;
    for (int x = left + 4; x < left + back.width - 4; ++x) {
        bool ink = false;
        for (int y = y0; y < y1; ++y)
            if (green(x, y) > 10) {
                ink = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                brightest = std::max(brightest, green(x, y));
            }
        if (!ink) continue;
        // An ink column joins the current word when it lies fewer than 5 columns past the word's
        // end, that is, across at most 3 blank columns. With ink ending at 10, ink at 14 joins and
        // ink at 15 starts a new word.
        if (!words.empty() && x - words.back().x1 < 5)
            words.back().x1 = x;
        else
            words.push_back({x, x});
    }
    std::string found;
    // Lists each word's extent relative to the card's left edge, for the failure message.
    for (const Word& word : words) found += " " + std::to_string(word.x0 - left) + ".." + std::to_string(word.x1 - left);
    ASSERT_EQ(words.size(), 3u) << "the heads run together or are missing; ink at" << found;
    // The first word must cover the column ResultCarX + 9.
    const int badgeCentre = Common("ResultCarX") + 9;
    EXPECT_LE(words[0].x0, badgeCentre);
    EXPECT_GE(words[0].x1, badgeCentre);
    // The second word must start between one pixel left and two pixels right of ResultNameX.
    EXPECT_GE(words[1].x0, Common("ResultNameX") - 1) << "PILOT starts left of the names";
    EXPECT_LE(words[1].x0, Common("ResultNameX") + 2) << "PILOT starts right of the names";
    // Height is measured over every ink pixel found, from the highest to the lowest across all
    // words.
    EXPECT_GE(bottom - top + 1, 7) << "heads too small to read";
    EXPECT_GE(brightest, 40) << "heads too dim against the card";
}

// Every line the career writes under the results stands inside the card, clear of its rounded
// border, in the message font; the prize lines with the largest amounts the tracks pay.
TEST_P(RaceHudMockup, CareerMessagesStandInsideTheCard) {
    Sprite back;
    ASSERT_EQ(back.Load("ui/result_back.spr", true), 1);
    const int w = variant_.width, left = w / 2 - back.width / 2, right = left + back.width;
    const int margin = 12;  // the border and its corner radius
    std::vector<std::string> lines = {"Congratulations!", "You won", "You won!", "You came 2nd!", "You came 2nd,",
                                      "you get back", "your money.", "You came 3rd!", "You came 3rd,",
                                      "You won nothing!", "You lost your money!"};
    // One prize line for each of tracks 1 to 23, formatted by FormatMoney with " !" appended.
    for (int track = 1; track <= 23; ++track) {
        char money[kMoneyTextSize];
        FormatMoney(data::TrackPrize(track), money);
        lines.push_back(std::string(money) + " !");
    }
    for (const std::string& line : lines) {
        std::unique_ptr<Sprite> s(messageFont_.RenderTextA(line.c_str(), 1000, 0, 0, 0, 0, -1));
        ASSERT_NE(s, nullptr) << line;
        const int x0 = w / 2 - s->width / 2;
        EXPECT_GE(x0, left + margin) << line << " is " << s->width << " pixels wide";
        EXPECT_LE(x0 + s->width, right - margin) << line << " is " << s->width << " pixels wide";
    }
    Picture m(w, variant_.height);
    m.Put("ui/result_back.spr", w / 2, Common("ResultBackY"), 0, 32);
    // Placed at the second prize line's height, ResultPrizeY plus one ResultPrizeHeight.
    m.Text(messageFont_, "You lost your money!", w / 2, Common("ResultPrizeY") + Common("ResultPrizeHeight"),
           SpriteFlags::GRAB_CENTER);
    m.Save(Name("lost", false));
}

TEST_P(RaceHudMockup, ResultsWithRecordAndCareerMessage) {
    const bool small = false;
    const int top = Sized(small, "CameraTop"), bottom = Sized(small, "CameraBottom");
    const int w = variant_.width;
    Picture p(w, variant_.height);
    p.Paste(TrackView(bottom - top), top);
    p.Put("ui/result_back.spr", w / 2, Common("ResultBackY"), 0, Common("ResultBackAlpha"));
    const char* names[5] = {"MAXIMILIAN", "Mira Kovan", "Dex Ortega", "Petra Lindqvist", "MAXIMILIAN (G)"};
    const char* times[5] = {"01:12.40", "01:13.06", "01:15.90", "01:16.03", "01:21.53"};
    const int line = Common("ResultTimeLine");
    for (int i = 0; i < 5; ++i) {
        const int y = Common("ResultTimeY") + i * line;
        p.Put("ui/result_stripe.spr", w / 2, y, 0, 16);
        p.Number("ui/num_small.spr", times[i], Common("ResultTimeX"), y);
        p.Text(hudFont_, names[i], Common("ResultNameX"), y, SpriteFlags::GRAB_VCENTER);
        // Logo frames cycle through i%6, giving frames 0 to 4 for the five rows.
        p.Put("ui/logos.spr", Common("ResultCarX"), y, i % 6);
    }
    // The record row sits one row below the fifth. Its label and time are both drawn at alpha 16.
    const int wr = Common("ResultWRY") + 5 * line;
    p.Text(hudFont_, "WR", Common("ResultNameX"), wr, SpriteFlags::GRAB_VCENTER | SpriteFlags::ALPHA_LAYER, 16);
    p.Number("ui/num_small.spr", "01:12.40", Common("ResultTimeX"), wr, 16);
    Hud(p, small, 2, 2);
    p.Save(Name("results", small));

    Picture m(w, variant_.height);
    m.Paste(TrackView(bottom - top), top);
    m.Put("ui/result_back.spr", w / 2, Common("ResultBackY"), 0, 16);
    const char* lines[3] = {"Congratulations!", "You won", "$_1.250 !"};
    // The three message lines are centred at w/2 and stacked ResultPrizeHeight apart.
    for (int k = 0; k < 3; ++k)
        m.Text(messageFont_, lines[k], w / 2, Common("ResultPrizeY") + k * Common("ResultPrizeHeight"), SpriteFlags::GRAB_CENTER);
    Hud(m, small, 2, 3);
    m.Save(Name("message", small));
}

TEST_P(RaceHudMockup, SettingsOverlay) {
    Picture p(variant_.width, variant_.height);
    p.Put("menu\\settings_bg.spr", 0, 0);
    // Each entry is the check sprite's frame for its row. The rows are 15 pixels apart from y 140,
    // and the sliders below are 30 apart from y 60, each showing its step's frame.
    const int set[7] = {0, 1, 1, 0, 1, 0, 0};
    for (int k = 0; k < 7; ++k) p.Put("menu\\check.spr", 50, 140 + 15 * k, set[k]);
    const int steps[3] = {3, 4, 2};
    for (int k = 0; k < 3; ++k) p.Put("menu\\slider1.spr", 80, 60 + 30 * k, steps[k]);
    // The exit button goes 40 pixels from the right and 44 from the bottom.
    p.Put("menu\\settings_exit.spr", variant_.width - 40, variant_.height - 44);
    p.Save(Name("settings", false));
}

// Runs every test once per variant, named Portrait for false and Landscape for true.
INSTANTIATE_TEST_SUITE_P(Variants, RaceHudMockup, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
