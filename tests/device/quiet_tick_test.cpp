// The desktop host lets the loop pass over tick messages that find no clock due instead of
// waking for them. A player must not see a difference: the program played the same way shows
// the same frames at the same moments either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/common/message_loop.h"
#include "tools/play/headless_play.h"

namespace {

using namespace play;

struct TickSample {
    uint32_t time;
    int framesDrawn;
    uint64_t screen;  // a hash of the shown pixels
    bool operator==(const TickSample&) const = default;
};

uint64_t Hash(const std::vector<uint16_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

// From a fresh start through the menus into 3 s of a free race, looking at the screen every 10 ms.
std::vector<TickSample> Play(bool passOverQuietTicks) {
    std::string error;
    EXPECT_TRUE(FreshDevice(&error)) << error;
    host::detail::SkipQuietTimers(passOverQuietTicks);
    std::vector<TickSample> samples;
    std::function<void(uint32_t)> look = [&](uint32_t t) {
        samples.push_back(TickSample{t, hl::EndDrawCalls(), Hash(hl::Screen())});
        hl::At(t + 10, [&look, t] { look(t + 10); });
    };
    hl::At(1000, [&look] { look(1000); });
    Script script;
    script.ToMainMenu();
    script.ToFreeRace();
    uint32_t raceStart = 0;
    script.Do("note the start", [&] { raceStart = host::TickCount(); });
    script.Then("3 s of racing", [&] { return host::TickCount() - raceStart >= 3000; });
    std::string stuck;
    EXPECT_EQ(script.Run(120000, &stuck), 0);
    EXPECT_EQ(stuck, "");
    host::detail::SkipQuietTimers(false);
    return samples;
}

TEST(QuietTicks, PassingThemOverChangesNoFrameAndNoMoment) {
    const std::vector<TickSample> woken = Play(false);
    const std::vector<TickSample> passedOver = Play(true);
    ASSERT_GT(woken.size(), 1000u);
    ASSERT_EQ(passedOver.size(), woken.size());
    for (size_t i = 0; i < woken.size(); ++i)
        ASSERT_EQ(passedOver[i], woken[i]) << "at " << woken[i].time << " ms";
}

}  // namespace
