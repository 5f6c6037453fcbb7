#include "game/frontend/menu_screen.h"

#include "engine/graphics2d/background_layer.h"
#include "game/game_app.h"

void MenuScreen::Enter(int32_t) {
    if (TheGame) {
        TheGame->ClearShipLoadFlags();
        TheGame->ReadTrackInfoFiles();
    }
    View* view = CreateFullView();
    BackgroundLayer* background = new BackgroundLayer();
    background->SetColor(0x0843);
    view->AddLayer(background, 0);
}

void MenuScreen::Leave() {
    while (views.Count() > 0) DestroyView(views[0]);
}
