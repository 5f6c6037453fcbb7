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

constexpr int32_t kOne = 65536;
constexpr int32_t kModelDepth = 10 * kOne;
constexpr int32_t kFarLimit = -50 * kOne;
constexpr int32_t kSwapDistance = -5 * kOne;
constexpr int32_t kFlyOut = 104858;  // 1.6
constexpr int32_t kEaseIn = 45875;   // 0.7
constexpr int32_t kNearest = -85197;  // -1.3
constexpr int32_t kIconScale = 58982;  // 0.9
constexpr int32_t kDragCentreX = 74, kDragCentreY = 136, kDragRadius = 70;

GameSceneObject* MakeMenuModel(const char* model, int32_t x, int32_t y) {
    auto* object = new GameSceneObject();
    object->SetModels(model, nullptr, kModelDepth, model, nullptr, kModelDepth, model, nullptr, kModelDepth, 0);
    object->forcedLod = 0;
    object->SetRenderMode(TheGame->textureDither | 4);
    object->position = Vec3{x, y, 0};
    SyncScenePosition(*object);
    return object;
}

// Turned a quarter about X and scaled to 0.9, as the flat icons stand.
void StandIcon(GameSceneObject* object, bool doubleSided) {
    object->SetRotation(-1024, 0, 0, 0);
    object->ScaleModels(kIconScale);
    object->doubleSided = doubleSided ? 1 : 0;
}

void TurnAbout(GameSceneObject* object, int32_t axis, int32_t angle) {
    if (!object) return;
    int32_t& a = axis == 0 ? object->angleX : axis == 1 ? object->angleY : object->angleZ;
    a = static_cast<int32_t>(static_cast<uint32_t>(a) + (static_cast<uint32_t>(angle) << 16));
    object->BuildRotation();
}

void Rotation(Mat3& out, int32_t yaw, int32_t pitch, int32_t roll) {
    Mat3 y, x, z, yx;
    Mat3::RotationY(y, yaw);
    Mat3::RotationX(x, pitch);
    Mat3::RotationZ(z, roll);
    Mat3Multiply(yx, x, y);
    Mat3Multiply(out, z, yx);
}

bool SpinPage(int32_t page) {
    return page == kPageTrackChoice || page == kPageShipChoice || page == kPageWin;
}

bool OtherPage(int32_t page) { return page != kPageMainMenu && !SpinPage(page); }

int32_t Scale(int32_t value, int32_t factor) {
    return static_cast<int32_t>((static_cast<int64_t>(value) * factor) >> 16);
}

}  // namespace

void MenuScreen::LoadMenuModels() {
    if (menuModelsLoaded) return;
    menuModelsLoaded = true;
    GameApp& game = *TheGame;
    for (int32_t i = 0; i < 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "menu\\zaszlo%02d.g3d", static_cast<int>(i));
        flagModels[i] = MakeMenuModel(name, 0, 0);
    }
    iconTimeHand = MakeMenuModel("menu\\icontime2.g3d", -1400, 0);
    StandIcon(iconTimeHand, false);
    iconTime = MakeMenuModel("menu\\icontime1.g3d", -1400, 0);
    StandIcon(iconTime, false);
    iconTime->chainedChild = iconTimeHand;
    iconCoins = MakeMenuModel("menu\\coins.g3d", -1400, 0);
    StandIcon(iconCoins, false);
    iconTrophy = MakeMenuModel("menu\\iconcareer.g3d", -2000, 0);
    StandIcon(iconTrophy, true);
    iconSettingsGear = MakeMenuModel("menu\\iconcog2.g3d", 8000, -1000);
    iconSettings = MakeMenuModel("menu\\iconcog1.g3d", -6000, 0);
    iconSettings->chainedChild = iconSettingsGear;
    iconHelp = MakeMenuModel("menu\\kerdojel.g3d", -1400, 0);
    StandIcon(iconHelp, true);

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
        ships[n] = ship;
    }
    if (TheTextureCache) greyMaterial = TheTextureCache->GetOrLoad(u"materials/deep8.bmp", 0, true);
}

void MenuScreen::FreeMenuModels() {
    for (GameSceneObject*& flag : flagModels) {
        delete flag;
        flag = nullptr;
    }
    for (GameSceneObject** icon : {&iconTime, &iconTimeHand, &iconCoins, &iconTrophy, &iconHelp, &iconSettings,
                                   &iconSettingsGear}) {
        delete *icon;
        *icon = nullptr;
    }
    for (Ship*& ship : ships) {
        delete ship;
        ship = nullptr;
    }
    shownShip = nullptr;
    shownModel = nullptr;
    if (greyMaterial && TheTextureCache) TheTextureCache->Release(greyMaterial);
    greyMaterial = nullptr;
    menuModelsLoaded = false;
}

void MenuScreen::AddToScene(GameSceneObject* object) {
    if (scene3D && object && !object->attached) scene3D->AddObject(object);
}

void MenuScreen::TakeOutOfScene(GameSceneObject* object) {
    if (scene3D && object && object->attached) scene3D->RemoveObject(object);
}

namespace {

// The icon of a main-menu button 1 to 7.
GameSceneObject* MainMenuIcon(const MenuScreen& m, int32_t button) {
    switch (button) {
        case 1: return m.flagModels[m.flagIndex >= 0 && m.flagIndex < 20 ? m.flagIndex : 0];
        case 2: return m.iconTime;
        case 3: return m.iconCoins;
        case 4: return m.iconTrophy;
        case 5: return m.iconHelp;
        case 6:
        case 7: return m.iconSettings;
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
    if (view3DOpen || width <= 0 || height <= 0 || !view) return;
    LoadMenuModels();
    view3DOpen = 1;
    scene3D = new GameScene();
    camera3D = new Camera(top, top + height, left, left + width, display->width, 16);
    sceneLayer3D = new SceneLayer(scene3D, camera3D, 0);
    callbackLayer3D = new CallbackLayer(scene3D, camera3D);
    view->AddLayer(sceneLayer3D, 0);
    view->AddLayer(callbackLayer3D, 2000);
    for (Layer* layer : {static_cast<Layer*>(sceneLayer3D), static_cast<Layer*>(callbackLayer3D)}) {
        layer->SetPosition(left, top);
    }
    sceneLayer3D->SetSizeQuiet(width, height);
    callbackLayer3D->SetSizeQuiet(width, height);

    viewDistance = distance;
    camera3D->LookAt(Vec3{0, 0, kOne}, Vec3{0, -kOne, 0});
    camera3D->position = Vec3Wide{};
    scene3D->SetCamera(camera3D);
    viewYaw = viewPitch = spinPitch = 0;
    spinYaw = 8;
    autoSpin = 1;
    frameCounter = 0;

    const int32_t page = game.menuPage;
    if (page == kPageFreeRace || page == kPageTrackChoice || page == kPageShipChoice)
        game.currentShip = game.raceMode == kRaceCareer ? game.careerShip : game.freeRaceShip;
    shownShip = ships[CheckedShip(shownShipNumber)];
    if (shownShip) shownShip->SetRenderMode(game.textureDither | 4);

    const Profile& profile = game.profiles[game.currentProfile];
    if (page == kPageWin) {
        shownModel = iconTrophy;
        AddToScene(shownModel);
        iconIndex = 3;
    } else if (page == kPageMainMenu) {
        const int32_t button = game.mainMenuButton;
        if (button >= 1 && button <= 6) {
            shownModel = MainMenuIcon(*this, button);
            AddToScene(shownModel);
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
        shownShipNumber = 0;  // so that the ship is put in even when it was the one shown before
        ShowShipModel(slot);
    }
}

void MenuScreen::Release3DView() {
    pendingModel = 0;
    if (!view3DOpen) return;
    view3DOpen = 0;
    HidePreview(PreviewFirstNode());
    // Whatever is still in the scene leaves it: the page's model, the settings icon, or the model
    // of the page before when "MAIN" changed the page first.
    while (scene3D->first) scene3D->Detach(scene3D->first);
    while (scene3D->firstTrackPiece) scene3D->UnlinkTrackPiece(static_cast<GameSceneObject*>(scene3D->firstTrackPiece));
    view->DeleteLayer(sceneLayer3D);
    view->DeleteLayer(callbackLayer3D);
    sceneLayer3D = nullptr;
    callbackLayer3D = nullptr;
    delete camera3D;
    camera3D = nullptr;
    delete scene3D;
    scene3D = nullptr;
}

void MenuScreen::AdvanceBob(int32_t pitchShift, int32_t yawShift) {
    bobPhase += 32;
    if (bobPhase >= 8192 || bobPhase < 0) bobPhase = 0;
    bobPitch = Sine(((3 * bobPhase) / 2) % 4096) >> pitchShift;
    bobYaw = Sine((bobPhase - 2048) % 4096) >> yawShift;
}

void MenuScreen::SwapPendingModel() {
    const int32_t page = TheGame->menuPage;
    const int32_t model = pendingModel;
    if (page == kPageMainMenu) {
        TakeOutOfScene(shownModel);
        ShowMainMenuChoice(model);
        if (model >= 1 && model <= 7) {
            shownModel = MainMenuIcon(*this, model);
            AddToScene(shownModel);
        }
    } else if (page == kPageTrackChoice) {
        PreviewTrack(model);
    } else if (page == kPageShipChoice) {
        ShowShipModel(model);
    }
    pendingModel = 0;
}

void MenuScreen::Animate3DView() {
    if (!view3DOpen) return;
    const int32_t page = TheGame->menuPage;
    const bool main = page == kPageMainMenu;
    ++frameCounter;

    if (autoSpin) {
        while (viewPitch > 2048) viewPitch -= 4096;
        while (viewPitch < -2048) viewPitch += 4096;
        if (SpinPage(page) || (main && iconIndex == 0)) {
            viewPitch = (63 * viewPitch + 146) / 64;
            if (main) viewYaw = 15 * viewYaw / 16;
        } else if (main && iconIndex >= 1 && iconIndex <= 4) {
            viewPitch = 15 * viewPitch / 16;
        } else {
            viewPitch = 2560;
            viewYaw = iconIndex == 5 ? (63 * viewYaw + 146) / 64 : 0;
        }
        spinYaw = (127 * spinYaw - 8) / 128;
        if (spinYaw > -8 && spinYaw < 8) spinYaw = -8;
        spinPitch = 127 * spinPitch / 128;
    }

    scene3D->UpdateAll();

    if (shownShip) {
        Mat3 own, tilt, t1, t2, z1, y1, z2, out;
        Rotation(own, shownShip->yaw, shownShip->pitch, shownShip->roll);
        shownShip->rotation = own;
        Vec3 forward{0, 0, 3 * kOne / 2};
        TransformVector(forward, own);
        shownShip->forward = forward;
        Mat3::RotationZ(z1, 341);
        Mat3::RotationY(y1, 113);
        Mat3::RotationZ(z2, -341);
        Mat3Multiply(t1, y1, z1);   // RotZ(341) x RotY(113)
        Mat3Multiply(tilt, z2, t1);  // ... x RotZ(-341)
        Mat3Multiply(out, own, tilt);
        shownShip->rotation = out;
        (void)t2;
    }

    if (autoSpin) {
        const bool iconCase = iconIndex == 5 || iconIndex == 6;
        if (((main && iconIndex == 0) || OtherPage(page)) && !iconCase) {
            if (flagIndex % 4 == 0) AdvanceBob(23, 23);
        } else if ((main || OtherPage(page)) && iconCase) {
            AdvanceBob(25, 25);
            TurnAbout(iconSettings, 1, -32);
            TurnAbout(iconSettingsGear, 1, 32);
        } else if (SpinPage(page) || (main && iconIndex >= 1 && iconIndex <= 4)) {
            if (page == kPageWin) {
                viewPitch += 3 * spinPitch;
                TurnAbout(iconTrophy, 2, 3 * spinYaw);
            }
            if (main) {
                viewPitch += 3 * spinPitch;
                TurnAbout(iconCoins, 2, 3 * spinYaw);
                TurnAbout(iconTrophy, 2, 3 * spinYaw);
            } else {
                viewPitch += spinPitch;
                viewYaw += spinYaw;
            }
            AdvanceBob(25, main && (iconIndex == 1 || iconIndex == 4) ? 21 : 25);
        }
    }

    if ((page == kPageTrackChoice || page == kPageShipChoice) && iconSettings && iconSettings->attached) {
        TurnAbout(iconSettings, 1, -32);
        TurnAbout(iconSettingsGear, 1, 32);
        viewPitch = 2560;
        viewYaw = (63 * viewYaw + 146) / 64;
    }

    Mat3 r;
    Rotation(r, viewYaw + bobYaw, viewPitch + bobPitch + 227, shownShip ? shownShip->roll / 2 : 0);

    if (pendingModel) {
        if (viewDistance <= kFarLimit) {
            viewDistance = kSwapDistance;
            SwapPendingModel();
            if (!view3DOpen) return;
        }
        if (viewDistance > kFarLimit) viewDistance = Scale(viewDistance, kFlyOut);
        if (viewDistance > kNearest) viewDistance = kNearest;
    } else {
        const bool focused = focusIndex >= 0;
        int32_t target = kNearest;
        if (page == kPageWin) {
            target = -26214;
        } else if (main) {
            target = iconIndex == 0 || iconIndex == 5 || iconIndex == 6 ? -32768 : -26214;
        } else if (page == kPageTrackChoice) {
            target = focused && iconIndex != -2 ? -39322 : -32768;
        } else if (page == kPageShipChoice) {
            target = focused && iconIndex != -2 && iconIndex != 6 ? -72090 : -32768;
        }
        viewDistance = target + Scale(viewDistance - target, kEaseIn);
        if (viewDistance < kFarLimit) viewDistance = kFarLimit;
        if (viewDistance > target) viewDistance = target;
    }

    Vec3 offset{0, 0, viewDistance};
    TransformVector(offset, r);
    Vec3 base;
    if (page == kPageTrackChoice) {
        base = previewCameraPosition;
    } else if (page == kPageWin && iconTrophy) {
        base = iconTrophy->position;
    } else if (shownShip) {
        base = shownShip->position;
    }
    Vec3 eye = base;
    Vec3::Add(eye, offset);
    if (page == kPageTrackChoice) previewCameraPoint = eye;
    camera3D->position = Vec3Wide{eye.x, eye.y, eye.z};
    Mat3Transpose(camera3D->view, r);

    if (main) {
        if (iconIndex == 0) {
            TakeOutOfScene(shownModel);
            flagIndex = flagIndex + 1 >= 20 ? 0 : flagIndex + 1;
            shownModel = flagModels[flagIndex];
            AddToScene(shownModel);
        } else {
            ++flagIndex;
        }
    }
    if (flagIndex >= 20) flagIndex = 0;

    if (page == kPageTrackChoice) ShadePreview(PreviewFirstNode());
}

void MenuScreen::DragModel(int32_t type, int32_t x, int32_t y) {
    const int32_t page = TheGame->menuPage;
    if (type == kPointerDown) {
        if (page != kPageTrackChoice && page != kPageShipChoice) return;
        if (!view3DOpen) return;
        const int64_t dx = x - kDragCentreX, dy = y - kDragCentreY;
        if (dx * dx + dy * dy >= static_cast<int64_t>(kDragRadius) * kDragRadius) return;
        dragging = 1;
        viewPitch += bobPitch;
        viewYaw += bobYaw;
        bobPhase = 0;
        dragDownX = dragLastX = x;
        dragDownY = dragLastY = y;
        dragStartPitch = viewPitch;
        dragStartYaw = viewYaw;
        dragStartFrame = frameCounter;
        autoSpin = 0;
    } else if (type == kPointerMove) {
        if (autoSpin || !dragging || !camera3D) return;
        if (x < camera3D->viewX0 || x > camera3D->viewX1 || y < camera3D->viewY0 || y > camera3D->viewY1) return;
        viewYaw += 16 * (x - dragLastX);
        viewPitch += 16 * (y - dragLastY);
        bobPhase = bobPitch = bobYaw = 0;
        dragLastX = x;
        dragLastY = y;
    } else if (type == kPointerUp) {
        if (!dragging) return;
        dragging = 0;
        viewPitch += bobPitch;
        viewYaw += bobYaw;
        bobPhase = 0;
        autoSpin = 1;
        const int32_t frames = frameCounter - dragStartFrame;
        if (frames > 0) {
            spinPitch = (viewPitch - dragStartPitch) / frames;
            spinYaw = (viewYaw - dragStartYaw) / frames;
        }
    }
}
