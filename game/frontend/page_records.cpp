// The records page: the best time of every track with its holder, a page of rows at a time.
#include "game/frontend/menu_screen.h"

void MenuScreen::UpdateRecords() {}
void MenuScreen::OnRecordsKey(int32_t, int32_t, int32_t) {}
void MenuScreen::OnRecordsPointer(int32_t, int32_t, int32_t) {}
void MenuScreen::ClearRecordRows() {}
void MenuScreen::ShowRecordsPage(int32_t) {}
