/*
 * Builds, updates and removes the race screen's head-up display, held in hud, results and overlay
 * as sprites in hudLayer. CreateHud makes the fonts, panels, number displays and the hidden turn
 * arrow, and clears the row and result state. RebuildHud swaps the lower panel for the other size
 * and refits the camera and view layers to the rows left. UpdateHud, UpdateHudStatus and
 * UpdateTurnArrow refresh speed, time, boosts, place, progress spots and the arrow. The start
 * panel and the checkpoint list share the row name and logo arrays; DeleteHud frees everything but
 * keeps the track.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics2d/callback_layer.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/texture_cache.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/layout_position.h"
#include "game/number_sprite.h"
#include "game/race_hud_text.h"
#include "game/race_screen.h"
#include "game/race_texts.h"
#include "game/ship.h"
#include "game/sound_effects.h"
#include "game/track.h"
#include "game/tube_side.h"

using namespace SpriteFlags;

namespace {

// Rows above the 3D view; RebuildHud starts the camera view and the scene and callback layers at
// this row.
constexpr int32_t kViewTop = 45;
// 3.0 in 16.16 units: on a turning node, the arrow hides while the player is farther than this
// from the piece.
constexpr int64_t kArrowRange = 3 * 65536;

struct LowerPanelFiles {
    const char16_t* panel;
    const char16_t* gauge;
    const char16_t* boostButton;
    const char16_t* pauseButton;
    const char16_t* slider;
    const char16_t* cover;
};

// One turn of the player's node read ahead: how many nodes away it is and its two sides.
struct Turn {
    // 1 for the current node, up to kArrowWalkLimit; only 1 and 2 can show an arrow.
    int32_t k = 0;
    int32_t from = 0;
    int32_t to = 0;
};

constexpr int32_t kArrowWalkLimit = 3;  // farther turns show no arrow

Turn FindTurn(const TrackNode* n) {
    Turn turn;
    // A straight or branching node looks ahead for the first non-branch node whose exit side
    // differs from its own. If none is found within three nodes, k stays 3 and from equals to, so
    // no arrow follows.
    if (n->exitSide == n->entryOrientation || n->branch) {
        turn.k = kArrowWalkLimit;
        turn.from = n->exitSide;
        turn.to = n->exitSide;
        const TrackNode* node = n;
        for (int32_t k = 1; k <= kArrowWalkLimit; ++k) {
            node = node->next;
            if (!node) break;
            if (node->exitSide != n->exitSide && !node->branch) {
                turn.k = k;
                turn.to = node->exitSide;
                break;
            }
        }
    } else {
        // A node that turns itself: from its entry side to its exit side, one node away.
        turn.k = 1;
        turn.from = n->entryOrientation;
        turn.to = n->exitSide;
    }
    return turn;
}

int32_t TurnDirection(const TrackNode* n, const Turn& t) {
    int32_t dir = 0;
    // On flat pieces, sides 0 to 3 form a ring: one step on gives 2 (arrow at the right) and three
    // steps on give 1 (left). Side 4 gives 4 (top), side 5 gives 8 (bottom), and anything else 0.
    // E.g. from 3 to 0 is (3 + 1) % 4, so 2.
    if (n->climbKind == 0) {
        if (t.from >= 0 && t.from <= 3 && t.to == (t.from + 1) % 4)
            dir = 2;
        else if (t.from >= 0 && t.from <= 3 && t.to == (t.from + 3) % 4)
            dir = 1;
        else if (t.to == 4)
            dir = 4;
        else if (t.to == 5)
            dir = 8;
        return dir;
    }
    // On climbing pieces, later checks override earlier ones, so the current node's own exit to a
    // Y side has the last word.
    if (t.from == 4 && t.to != 4) dir = 8;
    if (t.from == 5 && t.to != 5) dir = 4;
    if (n->exitSide == kSidePlusY && n->entryOrientation != kSidePlusY) dir = 8;
    if (n->exitSide == kSideMinusY && n->entryOrientation != kSideMinusY) dir = 4;
    return dir;
}

bool FarFrom(const Vec3& a, const Vec3& b, int64_t range) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x, dy = static_cast<int64_t>(a.y) - b.y,
                  dz = static_cast<int64_t>(a.z) - b.z;
    // Squares of 16.16 values in units of 1/65536 squared, kept in range by a shift.
    const int64_t sx = dx >> 8, sy = dy >> 8, sz = dz >> 8, r = range >> 8;
    return sx * sx + sy * sy + sz * sz > r * r;
}

// The race length and one lap from the track's lap ends; false when there is no length.
bool RaceLength(const Track* track, int64_t& race, int64_t& lap) {
    if (!track || track->lapEndCount < 1) return false;
    // The last lap end is the whole race and the first is one lap's length. Requiring race > 0
    // keeps the divisions by it below from dividing by zero.
    race = track->lapEndDistances[track->lapEndCount - 1];
    lap = track->lapEndDistances[0];
    return race > 0;
}

}  // namespace

void RaceScreen::CreateHud() {
    GameApp& game = *TheGame;
    if (TheTextureCache) {
        game.arrowOnTexture = TheTextureCache->GetOrLoad(u"materials/arrow_on.bmp", 0, true);
        game.arrowOffTexture = TheTextureCache->GetOrLoad(u"materials/arrow_off.bmp", 0, true);
    }
    hud.hudFont = new Font();
    hud.hudFont->Load(u"arialbki9pt", 0);
    hud.messageFont = new Font();
    hud.messageFont->Load(u"arialbk12pt", 0);
    hud.listFont = new Font();
    hud.listFont->Load(u"arialbki9pt", 0);

    // The fifth CreateSprite argument is the starting frame, as RebuildHud's passing of the saved
    // faces shows; both panels start on frame 9.
    hud.topPanel = hudLayer->CreateSprite(u"gamescreen/display1.spr", 0, 0, 1000, 9, 0, 0);
    hud.topPanel->SetFlags(TRANS_COLOR);

    // smallHud == 1 picks the panel, button and cover files ending in "s"; any other value picks
    // the plain ones.
    const LowerPanelFiles files =
        smallHud == 1 ? LowerPanelFiles{u"gamescreen\\display2s.spr", u"ui/boost.spr", u"ui/butt_boosts.spr",
                                        u"ui/butt_freezes.spr", u"ui/speed_slider.spr", u"ui/speed_covers.spr"}
                      : LowerPanelFiles{u"gamescreen/display2.spr", u"ui/boost.spr", u"ui/butt_boost.spr",
                                        u"ui/butt_freeze.spr", u"ui/speed_slider.spr", u"ui/speed_cover.spr"};
    hud.hudPanel = hudLayer->CreateSprite(files.panel, 0, layout.Display2Y, 1000, 9, 0, 0);
    hud.hudPanel->SetFlags(TRANS_COLOR);
    hud.boostGauge = hudLayer->CreateSprite(files.gauge, layout.DisplayBoostX, layout.DisplayBoostY, 6000, 0, 0, 0);
    hud.pauseButton =
        hudLayer->CreateSprite(files.pauseButton, layout.ButtonFreezeX, layout.ButtonFreezeY, 5500, 4, 0, 0);
    hud.speedSlider = hudLayer->CreateSprite(files.slider, layout.DisplaySpeed1X, layout.DisplaySpeed1Y, 5000, 0, 0, 0);
    hud.speedCover = hudLayer->CreateSprite(files.cover, layout.DisplaySpeed2X, layout.DisplaySpeed2Y, 5500, 0, 0, 0);
    hud.boostButton = hudLayer->CreateSprite(files.boostButton, layout.ButtonBoostX, layout.ButtonBoostY, 5500, 3, 0, 0);

    const int32_t w = display->width;
    // The TV logo appears only in a career race on the final track. It is faded to alpha 28 and
    // placed by its own size from the right edge, below the top panel.
    if (game.raceMode == kRaceCareer && game.currentTrack == kFinalTrack) {
        Sprite* logo = hudLayer->CreateSprite(u"gamescreen/tvlogo.spr", 0, 0, 300, 0, 0, 0);
        logo->x = w - 3 * logo->width / 4;
        logo->y = hud.topPanel->height + 3 * logo->height / 4;
        logo->SetAlpha(28);
        hud.tvLogo = logo;
    }

    hud.timeLabel = race_hud_text::Add(hudLayer, hud.hudFont, "Time: ", layout.TimeSprX, layout.TimeSprY, 6000, 0);
    hud.positionLabel = race_hud_text::Add(hudLayer, hud.hudFont, "Pos: ", layout.PosSprX, layout.PosSprY, 6000, 0);
    hud.positionDisplay =
        NumberSprite::Create("ui/num.spr", "0", layout.PosNumSprX, layout.PosNumSprY, 3000, hudLayer);
    // The arrow starts off screen and hidden; UpdateTurnArrow moves it in.
    hud.turnArrow = hudLayer->CreateSprite(u"gamescreen/dir.spr", -50, -50, 1000, 0, 0, 0);
    hud.turnArrowShown = 0;
    hud.turnArrowDir = 0;
    hud.lapTimeDisplay = NumberSprite::Create("ui/num.spr", "00:00.00", layout.TimeX, layout.TimeY, 3000, hudLayer);

    // Row, result and overlay pointers start null and the result state at its start values before
    // any panel or list is shown.
    hud.trackTitle = hud.sponsorText = hud.resultPanel = nullptr;
    for (Sprite*& s : results.messageSprites) s = nullptr;
    for (int32_t i = 0; i < RaceHud::kRows; ++i) {
        hud.rowStripes[i] = hud.rowNames[i] = hud.rowLogos[i] = nullptr;
        hud.rowTimes[i] = nullptr;
        results.rowSteps[i] = 0;
    }
    settingsShown = 0;
    overlay.settingsBackground = nullptr;
    for (Sprite*& s : overlay.settingsChecks) s = nullptr;
    for (Sprite*& s : overlay.settingsSliders) s = nullptr;
    checkpointListCount = 0;
    hud.blinkCounter = 0;
    results.resultPanelStep = 0;
    results.winnerTime = results.secondTime = -1;
    results.recordRow = 0;
    results.prizeAmount = 0;
    results.paidPlace = 0;
}

void RaceScreen::RebuildHud() {
    smallHud = TheGame->smallScreenLayout;
    // The new buttons keep the faces the old ones showed: the paused race, where the size is
    // switched, still offers RESUME and EXIT; the new gauge shows the boosts left.
    const int32_t pauseFace = hud.pauseButton ? hud.pauseButton->frame : 4;
    const int32_t boostFace = hud.boostButton ? hud.boostButton->frame : 0;
    const int32_t boostsShown = hud.boostGauge ? hud.boostGauge->frame : 0;
    // Only the lower panel's six sprites are replaced; the top panel, labels, number displays and
    // arrow stay.
    for (Sprite** s : {&hud.hudPanel, &hud.boostGauge, &hud.speedSlider, &hud.speedCover, &hud.boostButton,
                       &hud.pauseButton}) {
        hudLayer->DeleteSprite(*s);
        *s = nullptr;
    }
    const int32_t w = display->width, h = display->height;
    int32_t panelTop;
    // E.g. on a 480-row display, the small layout puts the panel at row 385 and leaves a 340-row
    // view from row 45; the other layout puts it at 445 and leaves 400 rows.
    if (smallHud == 1) {
        panelTop = h - 95;
        hud.hudPanel = hudLayer->CreateSprite(u"gamescreen\\display2.spr", 0, panelTop, 100, 9, 0, 0);
        hud.boostGauge = hudLayer->CreateSprite(u"ui\\boost.spr", 11, h - 90, 5000, boostsShown, 0, 0);
        hud.speedSlider = hudLayer->CreateSprite(u"ui\\speed_slider.spr", w - 160, h - 88, 5000, 0, 0, 0);
        hud.speedCover = hudLayer->CreateSprite(u"ui\\speed_cover.spr", w - 144, h - 90, 5500, 0, 0, 0);
        hud.boostButton = hudLayer->CreateSprite(u"ui\\butt_boost.spr", 0, h - 60, 5500, boostFace, 0, 0);
        hud.pauseButton = hudLayer->CreateSprite(u"ui\\butt_freeze.spr", w - 60, h - 60, 5500, pauseFace, 0, 0);
    } else {
        panelTop = h - 35;
        hud.hudPanel = hudLayer->CreateSprite(u"gamescreen\\display2a.spr", 0, panelTop, 1000, 9, 0, 0);
        hud.boostGauge = hudLayer->CreateSprite(u"ui\\boost.spr", 0, h - 30, 5000, boostsShown, 0, 0);
        hud.speedSlider = hudLayer->CreateSprite(u"ui\\speed_slider.spr", w - 120, h - 28, 5000, 0, 0, 0);
        hud.speedCover = hudLayer->CreateSprite(u"ui\\speed_covera.spr", w - 144, h - 30, 5500, 0, 0, 0);
        hud.boostButton = hudLayer->CreateSprite(u"ui\\butt_boosta.spr", 0, h - 22, 5500, boostFace, 0, 0);
        hud.pauseButton = hudLayer->CreateSprite(u"ui\\butt_freezea.spr", w - 60, h - 22, 5500, pauseFace, 0, 0);
    }
    hud.hudPanel->SetFlags(TRANS_COLOR);

    if (camera) {
        camera->viewX0 = 0;
        camera->viewX1 = w;
        camera->viewY0 = kViewTop;
        camera->viewY1 = panelTop;
        // No far clipping distance: the largest int32.
        camera->farZ = 0x7FFFFFFF;
        camera->SetupProjection(w, camera->focal);
    }
    for (Layer* layer : {static_cast<Layer*>(sceneLayer), static_cast<Layer*>(callbackLayer)}) {
        if (!layer) continue;
        layer->x = 0;
        layer->y = kViewTop;
    }
    // The view is invalidated as a whole at the end, after the arrow has moved.
    if (sceneLayer) sceneLayer->SetSizeQuiet(w, panelTop - kViewTop);
    if (callbackLayer) callbackLayer->SetSizeQuiet(w, panelTop - kViewTop);
    // No update runs before the resume: a shown arrow moves into the rows of the resized view now.
    if (hud.turnArrowShown) UpdateTurnArrow();
    if (raceView) raceView->InvalidateAll();
}

void RaceScreen::UpdateHud() {
    const Ship* player = ships[playerIndex];
    if (!player) return;
    // A ship without a top speed has none of its speed to show.
    int64_t r = 0;
    // r is speed plus the boost bonus, as a 16.16 fraction of the base top speed.
    if (player->baseTopSpeed > 0)
        r = ((static_cast<int64_t>(player->speed) + player->boostSpeedBonus) * 65536) / player->baseTopSpeed;
    // The slider moves up to 45 pixels at top speed, rounded down to a multiple of 4: r = 65536
    // gives 44, and a boosted 1.5 (98304) gives 67, then 64.
    const int64_t x = (((r * 45) >> 16) & ~int64_t{3}) + layout.SpeedSliderX;
    if (hud.speedSlider) hud.speedSlider->SetPosition(static_cast<int32_t>(x), Sprite::kKeep, Sprite::kKeep);

    // The clock text keeps its initial value until the race has started.
    if (raceStarted && hud.lapTimeDisplay) {
        char text[kRaceTimeTextSize];
        race_hud_text::FormatTime(text, player->raceTime);
        hud.lapTimeDisplay->SetText(text);
    }
    // The gauge frame is the count of boosts left.
    if (hud.boostGauge) hud.boostGauge->SetFrame(player->boosts);
}

void RaceScreen::UpdateHudStatus() {
    const Ship* player = ships[playerIndex];
    if (!player) return;
    if (hud.positionDisplay) {
        char text[16];
        std::snprintf(text, sizeof text, "%1d", static_cast<int>(player->racePosition));
        hud.positionDisplay->SetText(text);
    }

    const int64_t w = display->width;
    int64_t race = 0, lap = 0;
    const bool hasLength = RaceLength(hud.track, race, lap);
    // The spots stand where the places are ranked: the laps counted, then the distance covered in
    // the lap, spread over the lap's stretch of the bar.
    const int64_t lapProgress = hud.track ? hud.track->lapProgressLength : 0;
    // Spots exist for up to kSpots ships; a finished ship's spot stays where it last was.
    for (int32_t i = 0; i < shipCount && i < RaceHud::kSpots; ++i) {
        const Ship* ship = ships[i];
        Sprite* spot = hud.progressSpots[i];
        if (!ship || !spot || ship->finished) continue;
        int64_t x = 0;
        if (hasLength) {
            const int64_t covered = lapProgress > 0 ? lapCovered[i] : 0;
            // E.g. w 640, lap 1000, race 3000, second lap half done: (640,000 + 320,000) / 3000 =
            // 320, the middle of the bar. The 128-bit products keep w times a distance from
            // overflowing.
            x = static_cast<int64_t>((static_cast<__int128>(ship->lap - 1) * w * lap +
                                      (lapProgress > 0 ? static_cast<__int128>(covered) * w * lap / lapProgress : 0)) /
                                     race);
        }
        // The spot is clamped to lie wholly on the bar, including before the first lap (lap - 1 is
        // negative) or past the race length.
        if (x > w - spot->width) x = w - spot->width;
        if (x < 0) x = 0;
        spot->SetPosition(static_cast<int32_t>(x), Sprite::kKeep, Sprite::kKeep);
    }

    // Before the player's finish the start times blink; after it, FlashRecordTime takes over.
    if (!player->finished)
        BlinkStartTimes();
    else
        FlashRecordTime();
}

void RaceScreen::BlinkStartTimes() {
    if (!hud.rowTimes[0]) return;
    ++hud.blinkCounter;
    for (int32_t i = 0; i < shipCount && i < RaceHud::kRows; ++i) {
        NumberSprite* time = hud.rowTimes[i];
        if (!time) continue;
        // A cycle is sixteen calls: the times dim to alpha 10 when the count is 0 mod 16 and
        // return to 32 at 8 mod 16, eight calls each.
        if (hud.blinkCounter % 16 == 0) time->SetAlpha(10);
        if (hud.blinkCounter % 16 == 8) time->SetAlpha(32);
    }
}

void RaceScreen::UpdateTurnArrow() {
    if (waitingForStart) return;
    const Ship* player = ships[playerIndex];
    if (!player || !player->currentNode || !hud.turnArrow) return;
    const TrackNode* n = player->currentNode;
    const Turn turn = FindTurn(n);
    int32_t dir = TurnDirection(n, turn);

    const TrackNode* next = n->next;
    const TrackNode* after = next ? next->next : nullptr;
    const bool fork = n->branch || (next && next->branch) || (after && after->branch);
    const bool turning = n->exitSide != n->entryOrientation;
    const bool far = turning && n->pieceModel && FarFrom(player->position, n->pieceModel->position, kArrowRange);
    // The arrow is hidden for a turn three or more nodes ahead, a branch on this node or the next
    // two, a far turning piece, the player's finish, or the first four of every eight race clock
    // ticks, which makes it flash.
    if (turn.k > 2 || fork || far || (TheGame->raceClock & 7) < 4 || player->finished) dir = 0;

    Sprite* arrow = hud.turnArrow;
    if (dir == 0) {
        hud.turnArrowShown = 0;
        // Hidden by parking it at x 520.
        arrow->SetPosition(520, Sprite::kKeep, Sprite::kKeep);
        hud.turnArrowDir = 0;
        return;
    }
    // Beeps only when the arrow appears after being hidden; since hiding clears turnArrowDir,
    // every flash beeps again.
    if (hud.turnArrowDir == 0) TheGame->PlaySound(kSfxDirectionBeep, 100, -1, 0);
    hud.turnArrowDir = dir;
    hud.turnArrowShown = 1;
    const int32_t w = display->width;
    // The rows of the view on screen: the settings overlay can resize it in the race.
    const int32_t top = camera ? camera->viewY0 : layout.CameraTop;
    const int32_t bottom = camera ? camera->viewY1 : layout.CameraBottom;
    const int32_t middle = (top + bottom) / 2;
    // Frames 0 to 3 are the right, left, up and down arrows, each placed half the arrow's size
    // inside the view's edge; 8 and any other value go to the bottom.
    switch (dir) {
        case 2:
            arrow->SetPosition(w - arrow->width / 2, middle, Sprite::kKeep);
            arrow->SetFrame(0);
            break;
        case 1:
            arrow->SetPosition(arrow->width / 2, middle, Sprite::kKeep);
            arrow->SetFrame(1);
            break;
        case 4:
            arrow->SetPosition(w / 2, top + arrow->height / 2, Sprite::kKeep);
            arrow->SetFrame(2);
            break;
        default:
            arrow->SetPosition(w / 2, bottom - arrow->height / 2, Sprite::kKeep);
            arrow->SetFrame(3);
            break;
    }
}

void RaceScreen::ShowCheckpointEntry(int32_t s) {
    // After the player's finish the rows' names and logos are the result table's.
    const Ship* player = ships[playerIndex];
    if (player && player->finished) return;
    int32_t n = checkpointListCount;
    // Once six entries are counted, the call clears the list instead of adding: all names and
    // logos go, every ship may be shown again, and s itself is not shown this time.
    if (n >= 6) {
        for (int32_t i = 0; i < RaceHud::kRows; ++i) {
            hudLayer->DeleteSprite(hud.rowNames[i]);
            hudLayer->DeleteSprite(hud.rowLogos[i]);
            hud.rowNames[i] = hud.rowLogos[i] = nullptr;
        }
        for (int32_t i = 0; i < shipCount; ++i)
            if (ships[i]) ships[i]->checkpointShown = 0;
        checkpointListCount = 0;
        return;
    }
    // Only ships 0 to 4 get rows; a row already filled or a ship already listed adds nothing.
    if (s < 0 || s > 4 || s >= shipCount || !ships[s] || n < 0) return;
    Ship& ship = *ships[s];
    if (hud.rowNames[n] || ship.checkpointShown) return;
    ship.checkpointShown = 1;

    const std::string name = race_hud_text::RowName(*this, s);
    // Row n sits n - 1 lines below CheckPNameY, so row 1 is on it and row 0 is one line above.
    const int32_t y = LayoutRow(layout.CheckPNameY, n - 1, layout.CheckPLineHeight);
    Sprite* text = race_hud_text::Add(hudLayer, hud.listFont, name.c_str(), layout.CheckPNameX, y, 1400, 0);
    // Ship 0's name and logo stay opaque; the others are faded.
    if (text && s > 0) {
        text->AddFlags(ALPHA_LAYER);
        text->SetAlpha(layout.CheckPNameAlpha);
    }
    hud.rowNames[n] = text;
    // A layout with CheckPLogoX 0 shows no logos; the new logo replaces whatever was in slot s.
    if (layout.CheckPLogoX != 0) {
        hudLayer->DeleteSprite(hud.rowLogos[s]);
        Sprite* logo = hudLayer->CreateSprite(u"ui\\logos.spr", layout.CheckPLogoX,
                                              LayoutRow(layout.CheckPLogoY, n - 1, layout.CheckPLineHeight), 400,
                                              race_hud_text::LogoFrame(ship.shipNumber), 0, 0);
        if (s > 0) logo->SetAlpha(15);
        hud.rowLogos[s] = logo;
    }
}

void RaceScreen::ClearCheckpointList() {
    for (int32_t i = 0; i < RaceHud::kRows; ++i) {
        hudLayer->DeleteSprite(hud.rowNames[i]);
        hudLayer->DeleteSprite(hud.rowLogos[i]);
        hud.rowNames[i] = hud.rowLogos[i] = nullptr;
    }
}

void RaceScreen::CreateTrackMarkers() {
    const int64_t w = display->width;
    // Ship 0 uses the player spot; spot i starts at x 0, row 32 + 2i.
    for (int32_t i = 0; i < shipCount && i < RaceHud::kSpots; ++i)
        hud.progressSpots[i] = hudLayer->CreateSprite(i == 0 ? u"ui\\playerspot.spr" : u"ui\\aispot.spr", 0,
                                                      2 * (i + 16), 4005, 0, 0, 0);
    int64_t race = 0, lap = 0;
    const bool hasLength = RaceLength(hud.track, race, lap);
    if (!hud.track) return;
    const Track& track = *hud.track;
    for (int32_t k = 0; k < track.lapEndCount && k < RaceHud::kMarks; ++k) {
        // E.g. w 640, race 3000: a lap end at 1000 gives 640,000 / 3000 - 1 = 212, and the race
        // end gives 639; with no length, every line is at 0.
        const int64_t x = hasLength ? (w * track.lapEndDistances[k]) / race - 1 : 0;
        hud.lapLines[k] = hudLayer->CreateSprite(u"ui\\lapline.spr", static_cast<int32_t>(x), 32, 4000, 0, 0, 0);
    }
    for (int32_t k = 0; k < track.checkpointDistanceCount && k < RaceHud::kMarks; ++k) {
        // Checkpoint lines subtract one from the distance before scaling, instead of one pixel
        // after.
        const int64_t x = hasLength ? ((track.checkpointDistances[k] - int64_t{1}) * w) / race : 0;
        hud.checkLines[k] = hudLayer->CreateSprite(u"ui\\checkline.spr", static_cast<int32_t>(x), 32, 4000, 0, 0, 0);
    }
}

void RaceScreen::ShowStartPanel() {
    const GameApp& game = *TheGame;
    const int32_t w = display->width;
    hud.resultPanel = hudLayer->CreateSprite(u"ui/result_back.spr", w / 2, layout.ResultBackY, 300, 0, 0, 0);
    hud.resultPanel->SetAlpha(16);
    // The career panel carries the track title and a sponsor line on row 5 of the record rows;
    // free race and time trial show the record row instead.
    if (game.raceMode == kRaceCareer) {
        ShowTrackTitle();
        hud.sponsorText = race_hud_text::Add(hudLayer, hud.listFont, "Sponsored by ZRA", w / 2,
                                             LayoutRow(layout.ResultWRY, 5, layout.ResultTimeLine), 6000,
                                             GRAB_CENTER | ALPHA_LAYER);
        if (hud.sponsorText) hud.sponsorText->SetAlpha(20);
    }
    if (game.raceMode == kRaceFree || game.raceMode == kRaceTimeTrial) ShowRecordRow();
    for (int32_t i = 0; i < shipCount && i < RaceHud::kRows; ++i) {
        const Ship* ship = ships[i];
        if (!ship) continue;
        // One row per ship up to kRows, each with a stripe, a name, a logo and a zero time.
        const int32_t y = LayoutRow(layout.ResultTimeY, i, layout.ResultTimeLine);
        hud.rowStripes[i] = hudLayer->CreateSprite(u"ui/result_stripe.spr", w / 2, y, 2350, 0, 0, 0);
        hud.rowStripes[i]->SetAlpha(16);
        hud.rowNames[i] = race_hud_text::Add(hudLayer, hud.listFont, race_hud_text::RowName(*this, i).c_str(),
                                             layout.ResultNameX, y, 2400, GRAB_VCENTER);
        hud.rowLogos[i] = hudLayer->CreateSprite(u"ui/logos.spr", layout.ResultCarX, y, 2400,
                                                 race_hud_text::LogoFrame(ship->shipNumber), 0, 0);
        hud.rowTimes[i] = NumberSprite::Create("ui/num_small.spr", "00:00.00", layout.ResultTimeX, y, 400, hudLayer);
    }
    // Restarts the blink phase, so the times first dim sixteen calls later.
    hud.blinkCounter = 0;
    playerWon = 0;
}

void RaceScreen::ShowRecordRow() {
    const GameApp& game = *TheGame;
    // Row 2 in a time trial and row 5 otherwise, counted from ResultWRY rather than ResultTimeY;
    // an existing name on that row leaves the row as it is.
    const int32_t row = game.raceMode == kRaceTimeTrial ? 2 : 5;
    if (hud.rowNames[row]) return;
    const int32_t y = LayoutRow(layout.ResultWRY, row, layout.ResultTimeLine);
    hud.rowNames[row] =
        race_hud_text::Add(hudLayer, hud.listFont, "WR", layout.ResultNameX, y, 2350, GRAB_VCENTER | ALPHA_LAYER);
    if (hud.rowNames[row]) hud.rowNames[row]->SetAlpha(16);
    char text[kRaceTimeTextSize];
    race_hud_text::FormatTime(text, game.recordTimes[CheckedTrack(game.currentTrack) - 1]);
    // Any time display already in the row is freed before the record replaces it.
    DeleteNumberSprite(hud.rowTimes[row]);
    hud.rowTimes[row] = NumberSprite::Create("ui/num_small.spr", text, layout.ResultTimeX, y, 2350, hudLayer);
    hud.rowTimes[row]->SetAlpha(16);
}

void RaceScreen::RemoveStartPanel() {
    hudLayer->DeleteSprite(hud.resultPanel);
    hud.resultPanel = nullptr;
    for (int32_t i = 0; i < RaceHud::kRows; ++i) {
        hudLayer->DeleteSprite(hud.rowStripes[i]);
        hudLayer->DeleteSprite(hud.rowNames[i]);
        hudLayer->DeleteSprite(hud.rowLogos[i]);
        hud.rowStripes[i] = hud.rowNames[i] = hud.rowLogos[i] = nullptr;
        DeleteNumberSprite(hud.rowTimes[i]);
    }
    // The title and sponsor line are made only in career races, so only then are they removed.
    if (TheGame->raceMode == kRaceCareer) {
        hudLayer->DeleteSprite(hud.trackTitle);
        hudLayer->DeleteSprite(hud.sponsorText);
        hud.trackTitle = hud.sponsorText = nullptr;
    }
}

void RaceScreen::ShowTrackTitle() {
    static const char* const kSeasons[] = {"Spring", "Summer", "Autumn", "Winter"};
    const GameApp& game = *TheGame;
    const Profile& profile = game.profiles[game.currentProfile];
    const TrackInfo& info = game.trackInfo[CheckedTrack(game.currentTrack) - 1];
    // The text is the year, the season name, a line break, then the track name, bounded by its
    // array in case it fills it without a terminator, and " Arena".
    const std::string text = std::to_string(profile.year) + " " + kSeasons[CheckedSeason(profile.season)] + "\n" +
                             std::string(info.name, strnlen(info.name, sizeof info.name)) + " Arena";
    hudLayer->DeleteSprite(hud.trackTitle);
    hud.trackTitle =
        race_hud_text::Add(hudLayer, hud.messageFont, text.c_str(), layout.RaceDataX, layout.RaceDataY, 6000, 0);
}

void RaceScreen::DeleteHud() {
    // The number displays delete their own sprites from the layer before Clear empties it.
    DeleteNumberSprite(hud.lapTimeDisplay);
    DeleteNumberSprite(hud.positionDisplay);
    for (NumberSprite*& time : hud.rowTimes) DeleteNumberSprite(time);
    GameApp& game = *TheGame;
    if (TheTextureCache) {
        if (game.arrowOnTexture) TheTextureCache->Release(game.arrowOnTexture);
        if (game.arrowOffTexture) TheTextureCache->Release(game.arrowOffTexture);
    }
    game.arrowOnTexture = game.arrowOffTexture = nullptr;
    if (hudLayer) hudLayer->Clear();
    delete hud.hudFont;
    delete hud.messageFont;
    delete hud.listFont;
    const Track* track = hud.track;
    // Resetting hud to its defaults would drop the track, so it is saved and put back.
    hud = RaceHud{};
    hud.track = track;
    results = RaceResults{};
    overlay = SettingsOverlay{};
}
