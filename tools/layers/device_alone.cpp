// The device layer's program body linked with the layers below it and the headless host, and
// nothing above: a layer that called up would not link here. Runs the body with the engine
// services alone and closes its window.
#include "device/main_window.h"
#include "host/headless/headless.h"

int main() {
    host::headless::Reset();
    host::headless::CloseAt(2000);
    try {
        return MyWinMain(nullptr, nullptr, u"", 1);
    } catch (const host::headless::ProcessExit& e) {
        return e.code == 0 ? 1 : e.code;  // the body ends by returning, never by an exit
    }
}
