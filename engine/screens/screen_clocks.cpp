// Kept apart from the screen so that code drawing screens without a clock (the script fuzzer)
// need not link one.
#include "engine/screens/screen.h"
#include "host/host.h"

void ResetScreenClocks() {
    if (!CurrentScreen) return;
    CurrentScreen->updateDeadline = host::TickCount();
    CurrentScreen->drawDeadline = host::TickCount();
}
