#include "tools/data/instruments.h"

#include <algorithm>
#include <cmath>

#include "tools/data/synth.h"

namespace data::music {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Drums are made at the rate C-5 plays at.
constexpr double kDrumRate = 16726.0;
// Pitched loops: 4096 samples of whole cycles; 128 cycles of 32 samples is C-4 at 8363 Hz.
constexpr int kLoop = 4096;

std::vector<int16_t> ToSamples(const std::vector<double>& v, double peak) {
    double top = 0;
    for (double x : v) top = std::max(top, std::fabs(x));
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(std::lround(v[i] / top * peak * 32767));
    return out;
}

// Sum over detuned voices (cycles per loop) of harmonics with a roll-off; harmonics stay below
// half the sample's own rate.
std::vector<int16_t> Waveform(const std::vector<int>& voices, int harmonics, double rollOff, bool oddOnly,
                              double sub = 0) {
    std::vector<double> v(kLoop, 0.0);
    for (int cycles : voices)
        for (int h = 1; h <= harmonics; ++h) {
            if (oddOnly && h % 2 == 0) continue;
            const double level = 1.0 / std::pow(h, rollOff);
            for (int i = 0; i < kLoop; ++i) v[static_cast<size_t>(i)] += level * std::sin(kTwoPi * h * cycles * i / kLoop);
        }
    if (sub > 0)
        for (int i = 0; i < kLoop; ++i) v[static_cast<size_t>(i)] += sub * std::sin(kTwoPi * voices[0] / 2 * i / kLoop);
    return ToSamples(v, 0.9 * synth::kMixHeadroom);
}

std::vector<int16_t> Drum(double seconds, const std::function<double(double, double)>& voice) {
    std::vector<double> v(static_cast<size_t>(seconds * kDrumRate));
    synth::Noise noise(7);
    for (size_t i = 0; i < v.size(); ++i) v[i] = voice(i / kDrumRate, noise.Next());
    // A decaying sine does not average out to 0: each hit would leave a thump below 25 Hz.
    // Two passes of a 30 Hz high-pass take it out and leave the kick's 45 Hz body.
    const double a = 1.0 - std::exp(-kTwoPi * 30 / kDrumRate);
    for (int pass = 0; pass < 2; ++pass) {
        double low = 0;
        for (double& x : v) {
            low += a * (x - low);
            x -= low;
        }
    }
    return ToSamples(v, 0.95 * synth::kMixHeadroom);
}

xmwriter::Instrument Looped(const char* name, std::vector<int16_t> sample) {
    xmwriter::Instrument in;
    in.name = name;
    in.sample = std::move(sample);
    in.loopStart = 0;
    in.loopLength = static_cast<uint32_t>(in.sample.size());
    return in;
}

xmwriter::Instrument OneShot(const char* name, std::vector<int16_t> sample, int8_t relativeNote = 0) {
    xmwriter::Instrument in;
    in.name = name;
    in.sample = std::move(sample);
    // Played at C-5 the drum plays at the rate it was made for.
    in.relativeNote = relativeNote;
    return in;
}

}  // namespace

std::vector<xmwriter::Instrument> Instruments() {
    std::vector<xmwriter::Instrument> list;
    // Kick: a sine falling from 150 to 45 Hz with a click on top.
    list.push_back(OneShot("kick", Drum(0.32, [](double t, double n) {
        const double phase = 45 * t + (150 - 45) * 0.035 * (1 - std::exp(-t / 0.035));
        return std::sin(kTwoPi * phase) * std::exp(-t / 0.12) + n * 0.3 * std::exp(-t / 0.004);
    })));
    // Snare: a short tone and a longer burst of noise.
    {
        double low = 0;
        list.push_back(OneShot("snare", Drum(0.26, [low](double t, double n) mutable {
            low += 0.55 * (n - low);
            return 0.55 * std::sin(kTwoPi * 185 * t) * std::exp(-t / 0.05) + low * std::exp(-t / 0.07);
        })));
    }
    // Hats: high-passed noise, short and open.
    for (double decay : {0.018, 0.11}) {
        double low = 0;
        list.push_back(OneShot(decay < 0.05 ? "hat" : "open hat",
                               Drum(decay * 5, [low, decay](double t, double n) mutable {
                                   low += 0.35 * (n - low);
                                   return (n - low) * std::exp(-t / decay);
                               })));
    }
    // Bass: warm saw with a sub-octave, plucky.
    {
        auto in = Looped("bass", Waveform({128}, 8, 1.2, false, 0.6));
        in.envelope = {{0, 64}, {6, 44}, {30, 34}, {80, 26}};
        in.sustainPoint = 3;
        in.fadeout = 0x600;
        in.volume = 56;
        list.push_back(in);
    }
    // Lead: two detuned saws.
    {
        auto in = Looped("lead", Waveform({128, 129}, 12, 1.0, false));
        in.envelope = {{0, 0}, {2, 64}, {10, 48}, {40, 40}};
        in.sustainPoint = 3;
        in.fadeout = 0x300;
        in.volume = 44;
        list.push_back(in);
    }
    // Pad: three soft saws, slow to rise.
    {
        auto in = Looped("pad", Waveform({127, 128, 129}, 8, 1.7, false));
        in.envelope = {{0, 0}, {14, 50}, {40, 40}};
        in.sustainPoint = 2;
        in.fadeout = 0x180;
        in.volume = 30;
        list.push_back(in);
    }
    // Arpeggio: a hollow square pluck.
    {
        auto in = Looped("arp", Waveform({128}, 9, 1.0, true));
        in.envelope = {{0, 64}, {3, 40}, {10, 14}, {24, 0}};
        in.volume = 30;
        list.push_back(in);
    }
    return list;
}

}  // namespace data::music
