/*
 * Runs the end of a race, called once per update until the career message exists. The first call
 * settles the finish order, pays the player's place and opens the result panel. Later calls grow
 * the panel and then each row in turn. The fades then clear the table and bring in the career
 * message lines. Leaving keeps the record times, writes a time-trial ghost and picks the menu page
 * and the career's next track.
 */
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/screens/screen.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/ghost_name.h"
#include "game/layout_position.h"
#include "game/number_sprite.h"
#include "game/race_hud_text.h"
#include "game/race_money.h"
#include "game/race_screen.h"
#include "game/ship.h"
#include "game/sound_effects.h"
#include "host/host.h"

using namespace SpriteFlags;

namespace {

constexpr int32_t kPageTrackChoice = 2;
constexpr int32_t kPageWin = 10;
constexpr uint32_t kFadeStepMs = 10;
// Rows appear from panel step 16 onward, so the panel grows for fifteen updates before the first
// row starts.
constexpr int32_t kRowsFrom = 15;  // rows appear once the panel step is above this
// Zoom grows by 128 per step and stops changing after step 8, which gives 1024.
constexpr int32_t kZoomSteps = 9;
constexpr int32_t kZoomUnit = 128;

// The finished ships in ship order, sorted by race time; -1 past the last.
int32_t FinishOrder(const RaceScreen& race, int32_t (&order)[RaceScreen::kMaxShips]) {
    // Every slot starts at -1 so that the unused ones past the finished ships read as empty.
    int32_t n = 0;
    for (int32_t& entry : order) entry = -1;
    for (int32_t i = 0; i < race.shipCount && i < RaceScreen::kMaxShips; ++i)
        if (race.ships[i] && race.ships[i]->finished) order[n++] = i;
    // Comparing every pair and swapping when the earlier slot's time is smaller leaves the times
    // in ascending order. Equal times keep no set order.
    for (int32_t p = 0; p < n; ++p)
        for (int32_t q = 0; q < n; ++q)
            if (race.ships[order[p]]->raceTime < race.ships[order[q]]->raceTime) std::swap(order[p], order[q]);
    return n;
}

// A fading step of a sprite: `delta` alpha, or the end value at once.
void FadeTo(Sprite* sprite, int32_t delta, int32_t end, bool final) {
    if (!sprite) return;
    if (final)
        sprite->SetAlpha(end);
    else
        sprite->AddAlpha(delta);
}

// The career's lines for the place paid (1 to 5) on a track, with the prize amount's text.
void CareerMessage(int32_t place, int32_t track, int32_t ship, const std::string& amount,
                   std::string (&lines)[RaceResults::kMessageLines]) {
    // The gentler 2nd and 3rd place lines are used on tracks below 5 with ship 1; later the text
    // instead says money comes back.
    const bool firstTracks = track < 5 && ship == 1;
    switch (place) {
        case 1:
            lines[0] = "Congratulations!";
            if (track == kFinalTrack) {
                lines[1] = "You won!";
            } else {
                lines[1] = "You won";
                lines[2] = amount;
            }
            break;
        case 2:
            if (firstTracks) {
                lines[1] = "You came 2nd!";
            } else {
                lines[0] = "You came 2nd,";
                lines[1] = "you get back";
                lines[2] = "your money.";
            }
            break;
        case 3:
            if (firstTracks) {
                lines[1] = "You came 3rd!";
            } else {
                lines[0] = "You came 3rd,";
                lines[1] = "you get back";
                lines[2] = amount;
            }
            break;
        default:
            // Any other place, 4th and 5th included, comes here; tracks 1 to 4 say nothing was
            // won, the rest say the money was lost.
            lines[1] = track >= 1 && track <= 4 ? "You won nothing!" : "You lost your money!";
            break;
    }
}

}  // namespace

void RaceScreen::ShowResults() {
    const bool career = TheGame->raceMode == kRaceCareer;
    if (hud.boostButton) hud.boostButton->SetFrame(2);
    if (hud.pauseButton) hud.pauseButton->SetFrame(career ? 3 : 2);
    // Once the career message's middle line exists, the table is no longer built or grown, but the
    // buttons are still set each call.
    if (results.messageSprites[1]) return;

    int32_t order[kMaxShips];
    int32_t playerPlace = -1;
    // playerPlace stays -1 when the player has not finished, which pays nothing and gives paid
    // place 0.
    const int32_t count = SettleFinishOrder(order, playerPlace);
    if (!hud.resultPanel)
        OpenResultPanel(playerPlace);
    else
        GrowResultPanel();
    KeepRecordTimes(order, count);
    // Record times are checked on every call, even while the panel is still growing and before any
    // row shows.
    if (results.resultPanelStep <= kRowsFrom) return;
    ShowResultRows(order, count);
}

int32_t RaceScreen::SettleFinishOrder(int32_t (&order)[kMaxShips], int32_t& playerPlace) {
    const int32_t count = FinishOrder(*this, order);
    playerWon = 0;
    results.winnerTime = count > 0 ? ships[order[0]]->raceTime : -1;
    results.secondTime = count > 1 ? ships[order[1]]->raceTime : -1;
    if (count > 0 && order[0] == playerIndex) playerWon = 1;
    // The player shares first place: shown and paid first, but not the winner.
    if (count > 1 && results.winnerTime == results.secondTime && order[1] == playerIndex) std::swap(order[0], order[1]);
    for (int32_t k = 0; k < count; ++k)
        if (order[k] == playerIndex) playerPlace = k;
    Ship* player = ships[playerIndex];
    if (player && playerPlace >= 0) player->racePosition = playerPlace + 1;
    return count;
}

void RaceScreen::OpenResultPanel(int32_t playerPlace) {
    GameApp& game = *TheGame;
    const bool career = game.raceMode == kRaceCareer;
    game.PlaySound(kSfxLoseRace2, 70, -1, 0);
    if (career) ShowTrackTitle();
    for (int32_t i = 0; i < RaceHud::kRows; ++i) {
        // The HUD's row names and logos are removed first, so the result rows start from empty
        // slots.
        hudLayer->DeleteSprite(hud.rowNames[i]);
        hudLayer->DeleteSprite(hud.rowLogos[i]);
        hud.rowNames[i] = hud.rowLogos[i] = nullptr;
    }
    hoodView = 0;
    hud.resultPanel =
        hudLayer->CreateSprite(u"ui/result_back.spr", display->width / 2, layout.ResultBackY, 300, 0, 0, 0);
    hud.resultPanel->SetAlpha(layout.ResultBackAlpha);
    hud.resultPanel->SetZoom(1);
    results.resultPanelStep = 1;
    Ship* player = ships[playerIndex];
    // The player's ghost time takes the race time, which the table shows for ghost rows.
    if (player) player->ghostTime = player->raceTime;
    results.prizeAmount = 0;
    // The place is stored now, so the message later tells this place even if more ships finish and
    // the order changes.
    results.paidPlace = playerPlace + 1;
    if (!career) return;
    game.saveNeeded = 1;
    const int32_t track = CheckedTrack(game.currentTrack) - 1;
    const int32_t ship = CheckedShip(game.currentShip) - 1;
    results.prizeAmount = race_money::Payout(playerPlace, game.trackCareer[track], game.shipCareer[ship]);
    Profile& profile = game.profiles[game.currentProfile];
    // The payout is added with clamping, so the profile's money stays within the 32-bit range.
    profile.money = race_money::Add(profile.money, results.prizeAmount);
}

void RaceScreen::GrowResultPanel() {
    // Steps 1 to 8 zoom from 128 to 1024, and the step keeps counting after that for the row
    // threshold.
    if (results.resultPanelStep < kZoomSteps) hud.resultPanel->SetZoom(results.resultPanelStep * kZoomUnit);
    ++results.resultPanelStep;
}

void RaceScreen::KeepRecordTimes(const int32_t* order, int32_t count) {
    GameApp& game = *TheGame;
    const int32_t track = CheckedTrack(game.currentTrack) - 1;
    results.recordRow = 0;
    for (int32_t k = 0; k < count; ++k) {
        Ship& s = *ships[order[k]];
        s.finishPlace = k;
        const int32_t best = game.recordTimes[track];
        // A record of 0 counts as none yet. With <= an equal time also takes the record, so the
        // later ship in the order becomes the holder.
        if (s.raceTime <= best || best == 0) {
            game.recordTimes[track] = s.raceTime;
            char(&holder)[32] = game.recordHolders[track];
            const size_t n = strnlen(s.shipName, sizeof s.shipName - 1);
            // The holder is zero-filled before the copy, so the name ends with a terminator.
            std::memset(holder, 0, sizeof holder);
            std::memcpy(holder, s.shipName, n);
            game.recordLogos[track] = s.shipNumber;
            game.saveNeeded = 1;
            // recordRow is the 1-based row of the last ship to set the record; 0 means no ship in
            // this race did.
            results.recordRow = k + 1;
        }
    }
}

void RaceScreen::ShowResultRows(const int32_t* order, int32_t count) {
    for (int32_t k = 0; k < count && k < RaceHud::kRows; ++k) {
        ShowRecordRow();
        const Ship& s = *ships[order[k]];
        const int32_t y = LayoutRow(layout.ResultTimeY, k, layout.ResultTimeLine);
        // A row's first call only creates its stripe at step 0. Each later call adds a step and
        // zooms it, and step 9 adds the name, logo and time, once.
        if (!hud.rowStripes[k]) {
            hud.rowStripes[k] = hudLayer->CreateSprite(u"ui/result_stripe.spr", display->width / 2, y, 2350, 0, 0, 0);
            hud.rowStripes[k]->SetAlpha(16);
            hud.rowStripes[k]->SetZoom(1);
            results.rowSteps[k] = 0;
            continue;
        }
        const int32_t step = ++results.rowSteps[k];
        if (step < kZoomSteps) hud.rowStripes[k]->SetZoom(step * kZoomUnit);
        if (step != kZoomSteps) continue;
        hudLayer->DeleteSprite(hud.rowNames[k]);
        hud.rowNames[k] = race_hud_text::Add(hudLayer, hud.listFont, race_hud_text::RowName(*this, order[k]).c_str(),
                                             layout.ResultNameX, y, 2400, GRAB_VCENTER);
        hudLayer->DeleteSprite(hud.rowLogos[k]);
        hud.rowLogos[k] = hudLayer->CreateSprite(u"ui/logos.spr", layout.ResultCarX, y, 2400,
                                                 race_hud_text::LogoFrame(s.shipNumber), 0, 0);
        char text[kRaceTimeTextSize];
        // A ghost row shows the ghost time instead of its race time.
        race_hud_text::FormatTime(text, s.isGhost ? s.ghostTime : s.raceTime);
        DeleteNumberSprite(hud.rowTimes[k]);
        hud.rowTimes[k] = NumberSprite::Create("ui/num_small.spr", text, layout.ResultTimeX, y, 400, hudLayer);
    }
}

void RaceScreen::FlashRecordTime() {
    // Blinking stops once the career message has appeared, but the counter is not advanced before
    // that check is passed.
    if (!hud.rowTimes[0] || results.messageSprites[1]) return;
    ++hud.blinkCounter;
    const Ship* player = ships[playerIndex];
    if (results.recordRow != 1 || !player || !player->finished || player->finishPlace != 0) return;
    // Over each 16 updates the record time shows at alpha 10 for 8 and at alpha 32 for 8, and only
    // when the player's own finish set the record in row 1.
    if (hud.blinkCounter % 16 == 0) hud.rowTimes[0]->SetAlpha(10);
    if (hud.blinkCounter % 16 == 8) hud.rowTimes[0]->SetAlpha(32);
}

void RaceScreen::UpdateRaceMessages(int32_t final) {
    const bool end = final != 0;
    FadeResultTable(end);
    // Outside a career the prize is cleared and nothing fades in, since no message sprites are
    // made.
    if (!results.messageSprites[1]) {
        if (TheGame->raceMode != kRaceCareer) {
            results.prizeAmount = 0;
            return;
        }
        ShowCareerMessage();
    }
    for (Sprite* s : results.messageSprites)
        if (s && s->alpha < 24) FadeTo(s, 1, 24, end);
}

void RaceScreen::FadeResultTable(bool end) {
    for (int32_t i = 0; i < RaceHud::kRows; ++i) {
        for (Sprite* s : {hud.rowStripes[i], hud.rowNames[i], hud.rowLogos[i]}) {
            if (!s) continue;
            s->AddFlags(ALPHA_LAYER);
            FadeTo(s, -1, 0, end);
        }
        NumberSprite* time = hud.rowTimes[i];
        if (!time) continue;
        // Time sprites fade by one per call, or go to 0 at the end, and are deleted once at or
        // below 0.
        time->SetAlpha(end ? 0 : time->alpha - 1);
        if (time->alpha <= 0) DeleteNumberSprite(hud.rowTimes[i]);
    }
    // The panel itself fades up to 16 while the rows fade out, and the track title fades down to
    // 24.
    if (hud.resultPanel && hud.resultPanel->alpha < 16) FadeTo(hud.resultPanel, 1, 16, end);
    if (hud.trackTitle) {
        hud.trackTitle->AddFlags(ALPHA_LAYER);
        if (hud.trackTitle->alpha > 24) FadeTo(hud.trackTitle, -1, 24, end);
    }
    if (hud.sponsorText) {
        FadeTo(hud.sponsorText, -1, 0, end);
        // The sponsor text is removed once it reaches 0, so later calls skip it.
        if (hud.sponsorText->alpha == 0) {
            hudLayer->DeleteSprite(hud.sponsorText);
            hud.sponsorText = nullptr;
        }
    }
}

void RaceScreen::ShowCareerMessage() {
    GameApp& game = *TheGame;
    char money[kMoneyTextSize];
    FormatMoney(results.prizeAmount, money);
    std::string lines[RaceResults::kMessageLines];
    // The amount's text gets " !" added for the lines that quote it.
    CareerMessage(results.paidPlace, game.currentTrack, game.currentShip, std::string(money) + " !", lines);
    // Winning the final track sends the menu to the win page when the message appears.
    if (results.paidPlace == 1 && game.currentTrack == kFinalTrack) game.menuPage = kPageWin;
    for (int32_t i = 0; i < RaceResults::kMessageLines; ++i) {
        if (lines[i].empty()) continue;
        Sprite* s = race_hud_text::Add(hudLayer, hud.messageFont, lines[i].c_str(), display->width / 2,
                                       LayoutRow(layout.ResultPrizeY, i, layout.ResultPrizeHeight), 6000,
                                       GRAB_CENTER | ALPHA_LAYER);
        // Lines fade in from nothing.
        if (s) s->SetAlpha(0);
        results.messageSprites[i] = s;
    }
}

void RaceScreen::LeaveRace() {
    GameApp& game = *TheGame;
    const bool career = game.raceMode == kRaceCareer;
    Ship* player = ships[playerIndex];
    const bool finished = player && player->finished;
    if (career && finished) {
        UpdateRaceMessages(1);
        if (raceView) raceView->InvalidateAll();
        // A finished career race draws one more frame with the messages at full alpha before it is
        // torn down.
        RenderFrame();
    }
    KeepRaceOutcome();
    SilenceEngines();
    if (game.soundMode != 0 && game.soundManager) {
        SoundManager& sound = *game.soundManager;
        const int32_t volume = sound.GetMusicVolume();
        FadeMusicOut(&sound, volume, kFadeStepMs);
        // The music is faded out, then its volume setting is put back so the next music plays at
        // the chosen level.
        sound.SetMusicVolume(volume);
    }
}

void RaceScreen::KeepRaceOutcome() {
    GameApp& game = *TheGame;
    outcomeKept = 1;
    const bool career = game.raceMode == kRaceCareer;
    Ship* player = ships[playerIndex];
    const bool finished = player && player->finished;
    // A run is kept when it beat the recorded ghost, or when there was none to beat.
    const Ship* opponent = shipCount > 1 ? ships[1] : nullptr;
    // The run is saved as the ghost when the player finished a time trial and either won, had no
    // second ship, or raced a second ship that is not a ghost.
    if (game.raceMode == kRaceTimeTrial && finished && (playerWon || !opponent || !opponent->isGhost)) {
        char path[260];
        const int32_t track = CheckedTrack(game.currentTrack);
        // The ghost's path is built from the profile, the track's sound path and its 1-based
        // number into a 260-byte buffer.
        GhostPath(game.currentProfile, game.trackSoundPaths[track - 1], track, path, sizeof path);
        player->WriteGhostFile(Widen(path), game.profiles[game.currentProfile].name);
    }
    const bool win = career && game.currentTrack == kFinalTrack && playerWon;
    // Only the page: the one before it still picks the menu's page-opening scripts.
    game.menuPage = win ? kPageWin : kPageTrackChoice;
    // The season's first track; a damaged save's season is held to the nearest one.
    if (career) game.careerTrack = game.currentTrack = CheckedSeason(game.profiles[game.currentProfile].season) + 1;
}
