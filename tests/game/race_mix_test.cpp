// The race as the player hears it: the whole mix of a free race, from the grid to after the
// finish, taken from the sound output as the device would play it. Effects, engines and music
// together must never reach full scale, and nothing may sound below what a speaker can play
// (an engine idling too low is felt as a hum, not heard as an engine).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "game/ship.h"
#include "support/pilot.h"
#include "support/player.h"

namespace {

using namespace play;

// The sound output's frames, taken as virtual time passes.
class Recording {
public:
    void Listen() {
        if (!hl::AudioOpen()) return;
        const uint32_t now = host::TickCount();
        if (!started_) {
            started_ = true;
            start_ = now;
            rate_ = hl::AudioRate();
            channels_ = hl::AudioChannels();
        }
        const int64_t due = static_cast<int64_t>(now - start_) * rate_ / 1000;
        if (due <= frames_) return;
        const std::vector<int16_t> more = hl::RenderAudio(static_cast<int32_t>(due - frames_));
        // One value a frame: the channels averaged.
        for (size_t i = 0; i + static_cast<size_t>(channels_) <= more.size(); i += static_cast<size_t>(channels_)) {
            int32_t sum = 0;
            for (int32_t c = 0; c < channels_; ++c) sum += more[i + static_cast<size_t>(c)];
            mono_.push_back(sum / channels_);
            if (clipped_.size() < mono_.size()) clipped_.resize(mono_.size());
            bool clip = false;
            for (int32_t c = 0; c < channels_; ++c) clip |= more[i + static_cast<size_t>(c)] == 32767 || more[i + static_cast<size_t>(c)] == -32768;
            clipped_[mono_.size() - 1] = clip;
        }
        frames_ = due;
    }

    const std::vector<int32_t>& Mono() const { return mono_; }
    const std::vector<bool>& Clipped() const { return clipped_; }
    int32_t Rate() const { return rate_; }

    // Keeps the mix as a WAV file to listen to.
    void Save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t bytes = static_cast<uint32_t>(mono_.size() * 2);
        out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
        u32(static_cast<uint32_t>(rate_)), u32(static_cast<uint32_t>(rate_) * 2), u16(2), u16(16);
        out.write("data", 4), u32(bytes);
        for (int32_t v : mono_) u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }

private:
    bool started_ = false;
    uint32_t start_ = 0;
    int32_t rate_ = 0;
    int32_t channels_ = 1;
    int64_t frames_ = 0;
    std::vector<int32_t> mono_;
    std::vector<bool> clipped_;
};

// The amplitude of the strongest sine below `hertz` in a stretch of one second: a windowed
// spectrum at 1 Hz spacing, DC included (it wastes headroom as a hum would).
double LowestBandAmplitude(const int32_t* x, int32_t n, int32_t hertz) {
    // Blackman-Harris: its side lobes lie 92 dB down, so a tone a few hertz above the band
    // does not leak into it.
    std::vector<double> w(static_cast<size_t>(n));
    double windowSum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const double window = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
        w[static_cast<size_t>(i)] = x[i] * window;
        windowSum += window;
    }
    double strongest = 0;
    for (int32_t k = 0; k < hertz; ++k) {
        // Goertzel's recurrence for bin k.
        const double c = 2 * std::cos(2 * std::numbers::pi * k / n);
        double s1 = 0, s2 = 0;
        for (double v : w) {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        const double amplitude = std::sqrt(std::max(0.0, power)) * (k == 0 ? 1 : 2) / windowSum;
        strongest = std::max(strongest, amplitude);
    }
    return strongest;
}

double Db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

// Takes the output every 10 ms of virtual time from `t` on, while `on` holds.
void ListenFrom(uint32_t t, Recording* recording, std::shared_ptr<bool> on) {
    if (!*on) return;
    recording->Listen();
    hl::At(t + 10, [t, recording, on] { ListenFrom(t + 10, recording, on); });
}

class RaceMix : public play::Player {};

TEST_F(RaceMix, AWholeRaceNeverClipsAndHasNothingBelowTwentyFiveHertz) {
    // The output is taken from the start: a voice that is never mixed would wait at its first
    // frame and pile up with later ones.
    Recording recording;
    const auto listening = std::make_shared<bool>(true);
    ListenFrom(0, &recording, listening);
    NewPilotToMainMenu("MIX");
    ChooseModeTrackAndShip(1);
    // The menus went by at the speed of injected keys, a dozen sounds at the same instant; the
    // race is heard from its grid on.
    size_t from = 0;
    Do("the race's sound from here", [&recording, &from] {
        recording.Listen();
        from = recording.Mono().size();
    });
    // A player looks at the grid a moment before starting the countdown.
    Wait(3000);
    Do("start the countdown", [] { Press(kVkUp); });
    WaitFor("every ship finished", [held = pilot::Hand::kNone]() mutable {
        if (!Race()) return false;
        if (Race()->raceStarted)
            pilot::Drive(PlayerShip(), held, HoldArrow);
        return Race()->finishedCount == Race()->shipCount;
    });
    // The finish sequence.
    Wait(4000);
    EXPECT_EQ(Run(900000), 0);
    *listening = false;

    const std::vector<int32_t>& mix = recording.Mono();
    const int32_t rate = recording.Rate();
    ASSERT_GT(rate, 0);
    ASSERT_GT(mix.size(), from + static_cast<size_t>(rate) * 30) << "a race lasts longer";
    if (const char* path = std::getenv("VORN_MIX_WAV"); path && *path) recording.Save(path);
    const bool report = std::getenv("VORN_MIX_REPORT") != nullptr;

    // Second by second from the grid: clipped samples, and the strongest content below 25 Hz.
    std::ostringstream clips, lows;
    int64_t clipped = 0;
    double loudest = 0, energy = 0;
    const size_t seconds = (mix.size() - from) / static_cast<size_t>(rate);
    for (size_t s = 0; s < seconds; ++s) {
        const size_t first = from + s * static_cast<size_t>(rate), end = first + static_cast<size_t>(rate);
        int32_t n = 0;
        double peak = 0, sum = 0;
        for (size_t i = first; i < end; ++i) {
            n += recording.Clipped()[i];
            peak = std::max(peak, std::abs(static_cast<double>(mix[i])));
            sum += static_cast<double>(mix[i]) * mix[i];
        }
        clipped += n;
        loudest = std::max(loudest, peak);
        energy += sum;
        if (n) clips << " second " << s << ": " << n << ";";
        const double low = LowestBandAmplitude(&mix[first], rate, 25);
        // -45 dBFS: even at a headphone's full volume (about 100 dB SPL) that lies well under
        // the threshold of hearing down there (about 70 dB SPL at 25 Hz). What remains are the
        // edges of cut notes and starting sounds, not a tone.
        if (Db(low) > -45) lows << " second " << s << ": " << Db(low) << " dBFS;";
        if (report)
            std::printf("%3zu s  clipped %5d  peak %6.1f dBFS  rms %6.1f dBFS  below 25 Hz %6.1f dBFS\n", s, n, Db(peak),
                        Db(std::sqrt(sum / rate)), Db(low));
    }
    // Still a race to hear: engines, effects and music well above silence.
    const double rms = std::sqrt(energy / static_cast<double>(seconds * static_cast<size_t>(rate)));
    if (report) std::printf("whole race: clipped %lld  peak %.1f dBFS  rms %.1f dBFS\n", static_cast<long long>(clipped), Db(loudest), Db(rms));
    EXPECT_GT(Db(rms), -30.0);
    EXPECT_GT(Db(loudest), -12.0);
    EXPECT_EQ(clipped, 0) << clips.str();
    EXPECT_EQ(lows.str(), "") << "content below 25 Hz";
}

}  // namespace

