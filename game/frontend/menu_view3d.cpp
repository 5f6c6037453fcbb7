// The menu's small 3D view: the turning icon of a main-menu button, the ship in focus, the track
// preview or the trophy. The camera orbits the shown model, bobs, can be dragged with the pen,
// and flies out and back in when the model changes.
#include <algorithm>
#include <cstdio>

#include "engine/core/fixed_math.h"
#include "engine/graphics2d/callback_layer.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/texture_cache.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/game_scene.h"
#include "game/ship.h"
#include "game/track.h"
#include "game/vector_ops.h"

namespace {

// Values are 16.16 fixed point, so kOne is 1.0. The distances below are negative, placing the eye
// behind the model.
constexpr int32_t kOne = 65536;
constexpr int32_t kModelDepth = 10 * kOne;
constexpr int32_t kFarLimit = -50 * kOne;
constexpr int32_t kSwapDistance = -5 * kOne;
constexpr int32_t kFlyOut = 104858;  // 1.6
constexpr int32_t kEaseIn = 45875;   // 0.7
constexpr int32_t kNearest = -85197;  // -1.3
constexpr int32_t kIconScale = 58982;  // 0.9
// A drag can start only strictly inside this circle, in pointer coordinates (see DragModel).
constexpr int32_t kDragCentreX = 74, kDragCentreY = 136, kDragRadius = 70;

GameSceneObject* MakeMenuModel(const char* model, int32_t x, int32_t y) {
    auto* object = new GameSceneObject();
    // The same model fills all three detail slots, and forcedLod pins the first.
    object->SetModels(model, nullptr, kModelDepth, model, nullptr, kModelDepth, model, nullptr, kModelDepth, 0);
    object->forcedLod = 0;
    object->SetRenderMode(TheGame->textureDither | 4);
    object->position = Vec3{x, y, 0};
    SyncScenePosition(*object);
    return object;
}

// Turned a quarter about X and scaled to 0.9, as the flat icons stand.
void StandIcon(GameSceneObject* object, bool doubleSided) {
    // Angles run 4096 to a full turn, so -1024 is the quarter turn.
    object->SetRotation(-1024, 0, 0, 0);
    object->ScaleModels(kIconScale);
    object->doubleSided = doubleSided ? 1 : 0;
}

void TurnAbout(GameSceneObject* object, int32_t axis, int32_t angle) {
    if (!object) return;
    int32_t& a = axis == 0 ? object->angleX : axis == 1 ? object->angleY : object->angleZ;
    // The angle is added in the upper 16 bits through unsigned arithmetic, so the sum wraps
    // instead of overflowing. For example, -32 adds -32 << 16. The rotation is then rebuilt from
    // the three angles.
    a = static_cast<int32_t>(static_cast<uint32_t>(a) + (static_cast<uint32_t>(angle) << 16));
    object->BuildRotation();
}

void Rotation(Mat3& out, int32_t yaw, int32_t pitch, int32_t roll) {
    Mat3 y, x, z, yx;
    Mat3::RotationY(y, yaw);
    Mat3::RotationX(x, pitch);
    Mat3::RotationZ(z, roll);
    // Following the order noted in PoseShownShip, the product is RotY(yaw) x RotX(pitch) x
    // RotZ(roll).
    Mat3Multiply(yx, x, y);
    Mat3Multiply(out, z, yx);
}

// The track choice, ship choice and win pages spin their model. OtherPage covers every page except
// these and the main menu.
bool SpinPage(int32_t page) {
    return page == kPageTrackChoice || page == kPageShipChoice || page == kPageWin;
}

bool OtherPage(int32_t page) { return page != kPageMainMenu && !SpinPage(page); }

int32_t Scale(int32_t value, int32_t factor) {
    // The product is taken in 64 bits before the shift. For example, Scale(-5 * 65536, kFlyOut)
    // gives -524288, which is -8.0.
    return static_cast<int32_t>((static_cast<int64_t>(value) * factor) >> 16);
}

}  // namespace

void MenuScreen::LoadMenuModels() {
    // menuModelsLoaded makes repeat calls do nothing until FreeMenuModels clears it.
    if (view3D.menuModelsLoaded) return;
    view3D.menuModelsLoaded = true;
    GameApp& game = *TheGame;
    for (int32_t i = 0; i < 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "menu\\zaszlo%02d.g3d", static_cast<int>(i));
        view3D.flagModels[i] = MakeMenuModel(name, 0, 0);
    }
    view3D.iconTimeHand = MakeMenuModel("menu\\icontime2.g3d", -1400, 0);
    StandIcon(view3D.iconTimeHand, false);
    view3D.iconTime = MakeMenuModel("menu\\icontime1.g3d", -1400, 0);
    StandIcon(view3D.iconTime, false);
    // The hand and the gear are chained children of their icons. FreeMenuModels still deletes each
    // one separately.
    view3D.iconTime->chainedChild = view3D.iconTimeHand;
    view3D.iconCoins = MakeMenuModel("menu\\coins.g3d", -1400, 0);
    StandIcon(view3D.iconCoins, false);
    view3D.iconTrophy = MakeMenuModel("menu\\iconcareer.g3d", -2000, 0);
    StandIcon(view3D.iconTrophy, true);
    // The two settings models get no StandIcon, so they keep their own orientation and size.
    view3D.iconSettingsGear = MakeMenuModel("menu\\iconcog2.g3d", 8000, -1000);
    view3D.iconSettings = MakeMenuModel("menu\\iconcog1.g3d", -6000, 0);
    view3D.iconSettings->chainedChild = view3D.iconSettingsGear;
    view3D.iconHelp = MakeMenuModel("menu\\kerdojel.g3d", -1400, 0);
    StandIcon(view3D.iconHelp, true);
    // Turned like the gears it replaces, so it stands where they stood.
    view3D.iconCredits = MakeMenuModel("menu\\iconcredits.g3d", -1400, 0);

    // ships is indexed by ship number from 1, while shipData is indexed from 0.
    for (int32_t n = 1; n <= kShipCount; ++n) {
        const ShipData& data = game.shipData[n - 1];
        Ship* ship = new Ship();
        ship->Load(n, 0, 1);
        // Without its file the ship still shows its ratings.
        ship->speedRating = data.speedRating;
        ship->accelRating = data.accelerationRating;
        ship->controlRating = data.controlRating;
        ship->forward = Vec3{0, 0, kOne};
        ship->upVector = Vec3{0, kOne, 0};
        ship->SetRenderMode(game.textureDither | 4);
        view3D.ships[n] = ship;
    }
    // The material is loaded only when a texture cache exists, and FreeMenuModels releases it.
    if (TheTextureCache) view3D.greyMaterial = TheTextureCache->GetOrLoad(u"materials/deep8.bmp", 0, true);
}

void MenuScreen::FreeMenuModels() {
    for (GameSceneObject*& flag : view3D.flagModels) {
        delete flag;
        flag = nullptr;
    }
    for (GameSceneObject** icon : {&view3D.iconTime, &view3D.iconTimeHand, &view3D.iconCoins, &view3D.iconTrophy, &view3D.iconHelp, &view3D.iconSettings,
                                   &view3D.iconSettingsGear, &view3D.iconCredits}) {
        delete *icon;
        *icon = nullptr;
    }
    for (Ship*& ship : view3D.ships) {
        delete ship;
        ship = nullptr;
    }
    // These two only point at models freed above, so they are nulled, not deleted.
    view3D.shownShip = nullptr;
    view3D.shownModel = nullptr;
    if (view3D.greyMaterial && TheTextureCache) TheTextureCache->Release(view3D.greyMaterial);
    view3D.greyMaterial = nullptr;
    view3D.menuModelsLoaded = false;
}

void MenuScreen::AddToScene(GameSceneObject* object) {
    // The attached flag keeps an object from being added twice or removed when absent. Both calls
    // do nothing once the scene is gone.
    if (view3D.scene3D && object && !object->attached) view3D.scene3D->AddObject(object);
}

void MenuScreen::TakeOutOfScene(GameSceneObject* object) {
    if (view3D.scene3D && object && object->attached) view3D.scene3D->RemoveObject(object);
}

namespace {

// The icon of a main-menu button 1 to 7.
GameSceneObject* MainMenuIcon(const MenuScreen& m, int32_t button) {
    switch (button) {
        // A flagIndex outside 0..19 falls back to flag 0.
        case 1: return m.view3D.flagModels[m.view3D.flagIndex >= 0 && m.view3D.flagIndex < 20 ? m.view3D.flagIndex : 0];
        case 2: return m.view3D.iconTime;
        case 3: return m.view3D.iconCoins;
        case 4: return m.view3D.iconTrophy;
        case 5: return m.view3D.iconHelp;
        case 6: return m.view3D.iconCredits;
        case 7: return m.view3D.iconSettings;
        default: return nullptr;
    }
}

}  // namespace

void MenuScreen::Init3DView(int32_t left, int32_t top, int32_t width, int32_t height, int32_t distance) {
    GameApp& game = *TheGame;
    // The view draws inside the frame only, and one without area would give the renderer a
    // zero-sized camera.
    const int64_t right = std::min<int64_t>(int64_t{left} + width, display->width);
    const int64_t bottom = std::min<int64_t>(int64_t{top} + height, display->height);
    left = std::clamp(left, 0, display->width);
    top = std::clamp(top, 0, display->height);
    width = static_cast<int32_t>(std::max<int64_t>(right - left, 0));
    height = static_cast<int32_t>(std::max<int64_t>(bottom - top, 0));
    // The frame is clipped before this check, so a request wholly off screen leaves the view
    // closed without loading models.
    if (view3D.view3DOpen || width <= 0 || height <= 0 || !view) return;
    LoadMenuModels();
    view3D.view3DOpen = 1;
    view3D.scene3D = new GameScene();
    view3D.camera3D = new Camera(top, top + height, left, left + width, display->width, 16);
    view3D.sceneLayer3D = new SceneLayer(view3D.scene3D, view3D.camera3D, 0);
    view3D.callbackLayer3D = new CallbackLayer(view3D.scene3D, view3D.camera3D);
    view->AddLayer(view3D.sceneLayer3D, 0);
    // The scene layer sits at depth 0 and the callback layer at 2000. Both share the scene and
    // camera, so those must outlive the layers (see Release3DView).
    view->AddLayer(view3D.callbackLayer3D, 2000);
    for (Layer* layer : {static_cast<Layer*>(view3D.sceneLayer3D), static_cast<Layer*>(view3D.callbackLayer3D)}) {
        layer->SetPosition(left, top);
    }
    view3D.sceneLayer3D->SetSizeQuiet(width, height);
    view3D.callbackLayer3D->SetSizeQuiet(width, height);

    view3D.viewDistance = distance;
    // The camera looks along +Z with -Y up and sits at the origin until PlaceCamera moves it.
    view3D.camera3D->LookAt(Vec3{0, 0, kOne}, Vec3{0, -kOne, 0});
    view3D.camera3D->position = Vec3Wide{};
    view3D.scene3D->SetCamera(view3D.camera3D);
    view3D.viewYaw = view3D.viewPitch = view3D.spinPitch = 0;
    // autoSpin starts on with spinYaw 8; EaseViewAngles turns this into -8 on the first frame.
    view3D.spinYaw = 8;
    view3D.autoSpin = 1;
    frameCounter = 0;

    const int32_t page = game.menuPage;
    if (page == kPageFreeRace || page == kPageTrackChoice || page == kPageShipChoice)
        game.currentShip = game.raceMode == kRaceCareer ? game.careerShip : game.freeRaceShip;
    // The ship comes from the last shown number; the ship-choice branch below may replace it.
    view3D.shownShip = view3D.ships[CheckedShip(view3D.shownShipNumber)];
    if (view3D.shownShip) view3D.shownShip->SetRenderMode(game.textureDither | 4);

    const Profile& profile = game.profiles[game.currentProfile];
    if (page == kPageWin) {
        view3D.shownModel = view3D.iconTrophy;
        AddToScene(view3D.shownModel);
        // 3 is the trophy's index, the same as main-menu button 4.
        iconIndex = 3;
    } else if (page == kPageMainMenu) {
        const int32_t button = game.mainMenuButton;
        // Only buttons 1..6 are shown at opening; button 7's settings icon reaches the scene only
        // through SwapPendingModel.
        if (button >= 1 && button <= 6) {
            view3D.shownModel = MainMenuIcon(*this, button);
            AddToScene(view3D.shownModel);
            iconIndex = button - 1;
        }
    } else if (page == kPageTrackChoice) {
        SelectTrackSlot(game.raceMode == kRaceCareer ? profile.careerTrackSlot : profile.freeTrackSlot);
        ShowPreview(PreviewFirstNode());
    } else if (page == kPageShipChoice) {
        const int32_t slot = CheckedShip(game.raceMode == kRaceCareer ? profile.careerShipSlot : profile.freeShipSlot);
        if (game.raceMode == kRaceCareer)
            game.careerShip = slot;
        else
            game.freeRaceShip = slot;
        game.currentShip = slot;
        view3D.shownShipNumber = 0;  // so that the ship is put in even when it was the one shown before
        ShowShipModel(slot);
    }
}

void MenuScreen::Release3DView() {
    // pendingModel is cleared even when the view is already closed, so no swap carries into the
    // next opening.
    pendingModel = 0;
    if (!view3D.view3DOpen) return;
    view3D.view3DOpen = 0;
    HidePreview(PreviewFirstNode());
    // Whatever is still in the scene leaves it: the page's model, the settings icon, or the model
    // of the page before when "MAIN" changed the page first.
    while (view3D.scene3D->first) view3D.scene3D->Detach(view3D.scene3D->first);
    while (view3D.scene3D->firstTrackPiece) view3D.scene3D->UnlinkTrackPiece(static_cast<GameSceneObject*>(view3D.scene3D->firstTrackPiece));
    // The layers reference the camera and scene, so they are deleted before those two.
    view->DeleteLayer(view3D.sceneLayer3D);
    view->DeleteLayer(view3D.callbackLayer3D);
    view3D.sceneLayer3D = nullptr;
    view3D.callbackLayer3D = nullptr;
    delete view3D.camera3D;
    view3D.camera3D = nullptr;
    delete view3D.scene3D;
    view3D.scene3D = nullptr;
}

void MenuScreen::AdvanceBob(int32_t pitchShift, int32_t yawShift) {
    // The phase steps 32 each frame and wraps at 8192, one cycle every 256 frames. Pitch bobs at
    // 1.5 times the yaw's rate, and a larger shift gives a smaller swing.
    view3D.bobPhase += 32;
    if (view3D.bobPhase >= 8192 || view3D.bobPhase < 0) view3D.bobPhase = 0;
    view3D.bobPitch = Sine(((3 * view3D.bobPhase) / 2) % 4096) >> pitchShift;
    view3D.bobYaw = Sine((view3D.bobPhase - 2048) % 4096) >> yawShift;
}

void MenuScreen::SwapPendingModel() {
    const int32_t page = TheGame->menuPage;
    // The model is copied first, and pendingModel is cleared only after the swap has run.
    const int32_t model = pendingModel;
    if (page == kPageMainMenu) {
        TakeOutOfScene(view3D.shownModel);
        ShowMainMenuChoice(model);
        // Any value outside 1..7 just takes the current model out of the scene.
        if (model >= 1 && model <= 7) {
            view3D.shownModel = MainMenuIcon(*this, model);
            AddToScene(view3D.shownModel);
        }
    } else if (page == kPageTrackChoice) {
        PreviewTrack(model);
    } else if (page == kPageShipChoice) {
        ShowShipModel(model);
    }
    pendingModel = 0;
}

void MenuScreen::Animate3DView() {
    if (!view3D.view3DOpen) return;
    const int32_t page = TheGame->menuPage;
    ++frameCounter;
    EaseViewAngles(page);
    view3D.scene3D->UpdateAll();
    PoseShownShip();
    SpinAndBob(page);
    TurnSettingsIcon(page);
    Mat3 r;
    // The pitch always carries a fixed 227 on top of view and bob, and the roll follows half the
    // ship's roll.
    Rotation(r, view3D.viewYaw + view3D.bobYaw, view3D.viewPitch + view3D.bobPitch + 227, view3D.shownShip ? view3D.shownShip->roll / 2 : 0);
    // If the swap closed the view, the camera and scene are already deleted, so the frame stops
    // here.
    if (!MoveViewDistance(page)) return;
    PlaceCamera(page, r);
    StepFlags(page);
    if (page == kPageTrackChoice) ShadePreview(PreviewFirstNode());
}

void MenuScreen::EaseViewAngles(int32_t page) {
    if (!view3D.autoSpin) return;
    const bool main = page == kPageMainMenu;
    while (view3D.viewPitch > 2048) view3D.viewPitch -= 4096;
    while (view3D.viewPitch < -2048) view3D.viewPitch += 4096;
    if (SpinPage(page) || (main && iconIndex == 0)) {
        // Each frame keeps 63/64 of the pitch and adds 146/64, easing toward 146. Integer division
        // halts it anywhere in 83..146; from 0 it goes 2, 4, ... and stops at 83.
        view3D.viewPitch = (63 * view3D.viewPitch + 146) / 64;
        if (main) view3D.viewYaw = 15 * view3D.viewYaw / 16;
    } else if (main && iconIndex >= 1 && iconIndex <= 4) {
        view3D.viewPitch = 15 * view3D.viewPitch / 16;
    } else {
        // In the remaining cases pitch is pinned at 2560, and yaw eases only for iconIndex 5.
        view3D.viewPitch = 2560;
        view3D.viewYaw = iconIndex == 5 ? (63 * view3D.viewYaw + 146) / 64 : 0;
    }
    // spinYaw decays toward -8, and any value strictly between -8 and 8 snaps to -8. For example,
    // 8 gives (1016 - 8) / 128 = 7, which becomes -8.
    view3D.spinYaw = (127 * view3D.spinYaw - 8) / 128;
    if (view3D.spinYaw > -8 && view3D.spinYaw < 8) view3D.spinYaw = -8;
    // spinPitch loses 1/128 per frame, truncating toward zero.
    view3D.spinPitch = 127 * view3D.spinPitch / 128;
}

void MenuScreen::PoseShownShip() {
    if (!view3D.shownShip) return;
    Mat3 own, tilt, t1, z1, y1, z2, out;
    Rotation(own, view3D.shownShip->yaw, view3D.shownShip->pitch, view3D.shownShip->roll);
    view3D.shownShip->rotation = own;
    // The 1.5-long forward vector is turned by the ship's own rotation only, without the tilt
    // below.
    Vec3 forward{0, 0, 3 * kOne / 2};
    TransformVector(forward, own);
    view3D.shownShip->forward = forward;
    Mat3::RotationZ(z1, 341);
    Mat3::RotationY(y1, 113);
    Mat3::RotationZ(z2, -341);
    Mat3Multiply(t1, y1, z1);   // RotZ(341) x RotY(113)
    Mat3Multiply(tilt, z2, t1);  // ... x RotZ(-341)
    // The stored rotation is the ship's own rotation followed by the fixed tilt, which is a turn
    // of 113 about an axis set 341 round Z.
    Mat3Multiply(out, own, tilt);
    view3D.shownShip->rotation = out;
}

void MenuScreen::SpinAndBob(int32_t page) {
    if (!view3D.autoSpin) return;
    const bool main = page == kPageMainMenu;
    const bool iconCase = iconIndex == 5 || iconIndex == 6;
    // iconIndex 5 and 6 are buttons 6 and 7, credits and settings. On the main menu StepFlags
    // moves flagIndex every frame, so the flag bob advances one frame in four. On other pages
    // flagIndex stays put, so the bob advances every frame or never.
    if (((main && iconIndex == 0) || OtherPage(page)) && !iconCase) {
        if (view3D.flagIndex % 4 == 0) AdvanceBob(23, 23);
    } else if ((main || OtherPage(page)) && iconCase) {
        AdvanceBob(25, 25);
        // The settings icon and its gear turn 32 per frame in opposite directions.
        TurnAbout(view3D.iconSettings, 1, -32);
        TurnAbout(view3D.iconSettingsGear, 1, 32);
        TurnAbout(view3D.iconCredits, 1, -32);
    } else if (SpinPage(page) || (main && iconIndex >= 1 && iconIndex <= 4)) {
        // The win page is not main, so it also takes the else branch below: pitch gains 4 times
        // spinPitch in all, and yaw gains spinYaw.
        if (page == kPageWin) {
            view3D.viewPitch += 3 * view3D.spinPitch;
            TurnAbout(view3D.iconTrophy, 2, 3 * view3D.spinYaw);
        }
        if (main) {
            view3D.viewPitch += 3 * view3D.spinPitch;
            TurnAbout(view3D.iconCoins, 2, 3 * view3D.spinYaw);
            TurnAbout(view3D.iconTrophy, 2, 3 * view3D.spinYaw);
        } else {
            view3D.viewPitch += view3D.spinPitch;
            view3D.viewYaw += view3D.spinYaw;
        }
        // A yaw shift of 21 instead of 25 gives buttons 2 and 5 a yaw bob 16 times larger.
        AdvanceBob(25, main && (iconIndex == 1 || iconIndex == 4) ? 21 : 25);
    }
}

void MenuScreen::TurnSettingsIcon(int32_t page) {
    // This runs only while the settings icon is in the scene. It overrides the angles
    // EaseViewAngles just set for these pages.
    if ((page == kPageTrackChoice || page == kPageShipChoice) && view3D.iconSettings && view3D.iconSettings->attached) {
        TurnAbout(view3D.iconSettings, 1, -32);
        TurnAbout(view3D.iconSettingsGear, 1, 32);
        view3D.viewPitch = 2560;
        view3D.viewYaw = (63 * view3D.viewYaw + 146) / 64;
    }
}

// False when the swap of the pending model closed the view.
bool MenuScreen::MoveViewDistance(int32_t page) {
    const bool main = page == kPageMainMenu;
    if (pendingModel) {
        // While a model is pending, the eye flies out by 1.6 per frame. From -1.3 it passes -50
        // after about eight frames; the swap then resets it to -5, which is scaled to -8 in the
        // same frame.
        if (view3D.viewDistance <= kFarLimit) {
            view3D.viewDistance = kSwapDistance;
            SwapPendingModel();
            if (!view3D.view3DOpen) return false;
        }
        if (view3D.viewDistance > kFarLimit) view3D.viewDistance = Scale(view3D.viewDistance, kFlyOut);
        // This keeps the fly-out from starting nearer than -1.3.
        if (view3D.viewDistance > kNearest) view3D.viewDistance = kNearest;
    } else {
        const bool focused = focusIndex >= 0;
        int32_t target = kNearest;
        if (page == kPageWin) {
            // The targets are fractions of kOne: -26214 is -0.4, -32768 is -0.5, -39322 is -0.6
            // and -72090 is about -1.1.
            target = -26214;
        } else if (main) {
            target = iconIndex == 0 || iconIndex == 5 || iconIndex == 6 ? -32768 : -26214;
        } else if (page == kPageTrackChoice) {
            target = focused && iconIndex != -2 ? -39322 : -32768;
        } else if (page == kPageShipChoice) {
            target = focused && iconIndex != -2 && iconIndex != 6 ? -72090 : -32768;
        }
        // Each frame keeps 0.7 of the gap to the target. For example, from -8 toward -0.5 it
        // becomes -5.75. It is then held between kFarLimit and the target.
        view3D.viewDistance = target + Scale(view3D.viewDistance - target, kEaseIn);
        if (view3D.viewDistance < kFarLimit) view3D.viewDistance = kFarLimit;
        if (view3D.viewDistance > target) view3D.viewDistance = target;
    }
    return true;
}

void MenuScreen::PlaceCamera(int32_t page, const Mat3& r) {
    Vec3 offset{0, 0, view3D.viewDistance};
    // The rotated offset puts the eye viewDistance along the view's Z axis from the model. On the
    // track page that point is stored back into the preview.
    TransformVector(offset, r);
    Vec3 base;
    if (page == kPageTrackChoice) {
        base = trackPreview.previewCameraPosition;
    } else if (page == kPageWin && view3D.iconTrophy) {
        base = view3D.iconTrophy->position;
    } else if (view3D.shownShip) {
        base = view3D.shownShip->position;
    }
    Vec3 eye = base;
    Vec3::Add(eye, offset);
    if (page == kPageTrackChoice) trackPreview.previewCameraPoint = eye;
    view3D.camera3D->position = Vec3Wide{eye.x, eye.y, eye.z};
    // The transpose of a rotation is its inverse, turning world directions into camera ones.
    Mat3Transpose(view3D.camera3D->view, r);
}

void MenuScreen::StepFlags(int32_t page) {
    if (page == kPageMainMenu) {
        if (iconIndex == 0) {
            TakeOutOfScene(view3D.shownModel);
            // With button 1 chosen, the shown flag moves to the next of the 20 on every frame.
            view3D.flagIndex = view3D.flagIndex + 1 >= 20 ? 0 : view3D.flagIndex + 1;
            view3D.shownModel = view3D.flagModels[view3D.flagIndex];
            AddToScene(view3D.shownModel);
        } else {
            // On other buttons the counter still runs and wraps at 20 below, feeding SpinAndBob's
            // one-in-four bob.
            ++view3D.flagIndex;
        }
    }
    if (view3D.flagIndex >= 20) view3D.flagIndex = 0;
}

void MenuScreen::DragModel(int32_t type, int32_t x, int32_t y) {
    const int32_t page = TheGame->menuPage;
    if (type == kPointerDown) {
        if (page != kPageTrackChoice && page != kPageShipChoice) return;
        if (!view3D.view3DOpen) return;
        const int64_t dx = x - kDragCentreX, dy = y - kDragCentreY;
        // The squares are taken in 64 bits; a press on the circle's edge does not start a drag.
        if (dx * dx + dy * dy >= static_cast<int64_t>(kDragRadius) * kDragRadius) return;
        view3D.drag.dragging = 1;
        // The current bob is folded into the view angles before it is reset, so the model does not
        // jump when the drag starts.
        view3D.viewPitch += view3D.bobPitch;
        view3D.viewYaw += view3D.bobYaw;
        view3D.bobPhase = 0;
        view3D.drag.dragDownX = view3D.drag.dragLastX = x;
        view3D.drag.dragDownY = view3D.drag.dragLastY = y;
        view3D.drag.dragStartPitch = view3D.viewPitch;
        view3D.drag.dragStartYaw = view3D.viewYaw;
        view3D.drag.dragStartFrame = frameCounter;
        view3D.autoSpin = 0;
    } else if (type == kPointerMove) {
        if (view3D.autoSpin || !view3D.drag.dragging || !view3D.camera3D) return;
        // A move outside the camera's viewport is ignored, but the drag stays active.
        if (x < view3D.camera3D->viewX0 || x > view3D.camera3D->viewX1 || y < view3D.camera3D->viewY0 || y > view3D.camera3D->viewY1) return;
        // Each pixel turns the view 16 angle units; a 10-pixel move right adds 160 to yaw.
        view3D.viewYaw += 16 * (x - view3D.drag.dragLastX);
        view3D.viewPitch += 16 * (y - view3D.drag.dragLastY);
        view3D.bobPhase = view3D.bobPitch = view3D.bobYaw = 0;
        view3D.drag.dragLastX = x;
        view3D.drag.dragLastY = y;
    } else if (type == kPointerUp) {
        if (!view3D.drag.dragging) return;
        view3D.drag.dragging = 0;
        view3D.viewPitch += view3D.bobPitch;
        view3D.viewYaw += view3D.bobYaw;
        view3D.bobPhase = 0;
        view3D.autoSpin = 1;
        // On release, the spin becomes the average turn per frame over the drag. For example, yaw
        // moved 400 over 20 frames gives spinYaw 20, which EaseViewAngles then decays. A drag of
        // zero frames keeps the previous spin.
        const int32_t frames = frameCounter - view3D.drag.dragStartFrame;
        if (frames > 0) {
            view3D.spinPitch = (view3D.viewPitch - view3D.drag.dragStartPitch) / frames;
            view3D.spinYaw = (view3D.viewYaw - view3D.drag.dragStartYaw) / frames;
        }
    }
}
