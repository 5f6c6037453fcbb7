// Synthesized effects: menu moves and clicks, jingles, chimes and beeps, the ships' engines
// (loops that repeat without a click), crashes, boosts and pick-ups, and the short sounds that
// confirm a ship.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/sound_names.h"
#include "tools/data/synth.h"

namespace data {

namespace {

using namespace synth;
constexpr double kTwoPi = 6.283185307179586;

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A bell-like tone: a few inharmonic partials with their own decays.
Samples Bell(double freq, double seconds, double decay) {
    Samples s = Tone(seconds, Constant(freq), synth::Pluck(0.002, decay), Sine);
    Mix(s, Tone(seconds, Constant(freq * 2.01), synth::Pluck(0.002, decay * 0.5), Sine), 0.45);
    Mix(s, Tone(seconds, Constant(freq * 3.02), synth::Pluck(0.001, decay * 0.25), Sine), 0.2);
    return s;
}

// A synth pluck: soft saw through a falling filter.
Samples SynthPluck(double freq, double seconds, double decay) {
    Samples s = Tone(seconds, Constant(freq), synth::Pluck(0.004, decay), Saw);
    Mix(s, Tone(seconds, Constant(freq * 1.005), synth::Pluck(0.004, decay), Saw), 0.6);
    LowPass(s, 2600);
    return s;
}

Samples Arpeggio(const std::vector<int>& notes, double step, double length, double decay, bool bell) {
    Samples out;
    for (size_t i = 0; i < notes.size(); ++i) {
        const double f = Note(notes[i]);
        Mix(out, bell ? Bell(f, length, decay) : SynthPluck(f, length, decay), 1.0, step * i);
    }
    return out;
}

// Engines loop over half a second: every partial and every modulation is a whole number of
// cycles in it, and the noise is filtered around the loop, so the end meets the start.
struct EngineVoice {
    double f0;          // Hz, a multiple of 2
    double saw, sine;   // levels of the two bodies
    double noise, noiseCut;
    double amRate, amDepth;  // throb (Hz multiple of 2)
    double fmRate, fmDepth;  // wobble
    double whine, whineLevel;  // a turbine partial (Hz multiple of 2)
};

// The race idles an engine at 4000 Hz, 0.18 of the loop's own rate: whatever lies below this
// in the loop sounds below 45 Hz there, a hum felt more than heard, and a volume step spreads
// it lower still.
constexpr double kEngineLowest = 250;
// Five engines and the field's rumble play at once, under the music and the effects.
constexpr double kEngineLevel = 0.4;

// Takes out of a loop of n samples every partial below `hertz`: the loop's spectrum lies on
// whole multiples of kRate / n, so each is removed exactly.
void RemoveBelow(Samples& s, double hertz) {
    const size_t n = s.size();
    const double spacing = static_cast<double>(kRate) / static_cast<double>(n);
    std::vector<double> cosine(n), sine(n);
    for (size_t i = 0; i < n; ++i) {
        cosine[i] = std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(n));
        sine[i] = std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(n));
    }
    for (size_t k = 0; k * spacing < hertz; ++k) {
        double a = 0, b = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (k * i) % n;
            a += s[i] * cosine[j];
            b += s[i] * sine[j];
        }
        const double scale = (k == 0 ? 1.0 : 2.0) / static_cast<double>(n);
        a *= scale;
        b *= scale;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (k * i) % n;
            s[i] = static_cast<float>(s[i] - a * cosine[j] - b * sine[j]);
        }
    }
}

Samples Engine(const EngineVoice& v, uint32_t seed) {
    const int n = kRate / 2;
    Samples s(static_cast<size_t>(n));
    // Noise filtered twice round the loop: the second pass starts where the first one ended.
    Noise noise(seed);
    Samples raw(s.size());
    for (float& x : raw) x = noise.Next();
    const double a = 1.0 - std::exp(-kTwoPi * v.noiseCut / kRate);
    double low = 0, low2 = 0;
    Samples filtered(s.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            low += a * (raw[static_cast<size_t>(i)] - low);
            low2 += a * (low - low2);
            filtered[static_cast<size_t>(i)] = static_cast<float>(low2);
        }
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = v.f0 * t + (v.fmRate > 0 ? v.fmDepth / (kTwoPi * v.fmRate) * std::sin(kTwoPi * v.fmRate * t) : 0);
        const double throb = 1.0 - v.amDepth * (0.5 + 0.5 * std::cos(kTwoPi * v.amRate * t));
        double x = v.saw * Saw(phase) + v.sine * (Sine(phase) + 0.35 * Sine(phase * 2));
        x += v.whineLevel * Sine(v.whine * t);
        x += v.noise * filtered[static_cast<size_t>(i)] * 6.0;
        s[static_cast<size_t>(i)] = static_cast<float>(x * throb);
    }
    // The noise and the throb reach down to 0 Hz.
    RemoveBelow(s, kEngineLowest);
    // Peak level without fades: the loop must stay whole.
    float top = 0;
    for (float x : s) top = std::max(top, std::fabs(x));
    for (float& x : s) x = static_cast<float>(x / top * kEngineLevel);
    return s;
}

// Every partial, throb and wobble stays above kEngineLowest; the race plays them from 0.18 (idle)
// to 1.8 times (top speed) their pitch here.
const EngineVoice kEngines[7] = {
    // tame: a soft low hum
    {184, 0.25, 1.0, 0.15, 400, 4, 0.10, 0, 0, 336, 0.05},
    // octane: gritty, bright
    {224, 1.0, 0.3, 0.30, 1400, 10, 0.18, 0, 0, 440, 0.08},
    // rockin: a deep throb
    {196, 0.8, 0.7, 0.25, 700, 8, 0.45, 0, 0, 264, 0.06},
    // light: thin and high
    {344, 0.45, 0.6, 0.12, 2200, 0, 0.0, 6, 4, 1020, 0.10},
    // jonesin: a nervous wobble
    {248, 0.8, 0.4, 0.20, 1100, 12, 0.25, 6, 10, 620, 0.07},
    // whiney: a turbine's whine over a low bed
    {192, 0.4, 0.7, 0.20, 900, 0, 0.0, 0, 0, 1480, 0.35},
    // millenium: the field's rumble behind the player
    {188, 0.5, 0.6, 0.60, 500, 6, 0.20, 2, 3, 348, 0.04},
};

Samples Crash() {
    Samples s = NoiseBurst(0.9, 28, Glide(5000, 300, 0.6), synth::Pluck(0.001, 0.18));
    Mix(s, Tone(0.9, Glide(180, 60, 0.5), synth::Pluck(0.001, 0.12), Sine), 0.9);
    for (double f : {523.0, 811.0, 1327.0, 1913.0}) Mix(s, Tone(0.9, Constant(f), synth::Pluck(0.001, 0.25), Sine), 0.12);
    return s;
}

Samples Whoosh(double seconds, double from, double to, uint32_t seed) {
    Samples s = NoiseBurst(seconds, seed, Glide(from, to, seconds), [=](double t) {
        return std::sin(3.14159 * std::min(1.0, t / seconds));
    });
    return s;
}

Samples SpeedUp(double from, double to, uint32_t seed) {
    Samples s = Whoosh(0.6, 600, 6000, seed);
    Mix(s, Tone(0.6, Glide(from, to, 0.5), synth::Pluck(0.01, 0.25), Saw), 0.35);
    return s;
}

Samples Boost() {
    Samples s = Whoosh(0.9, 400, 8000, 33);
    Mix(s, Tone(0.9, Glide(220, 880, 0.7), synth::Pluck(0.02, 0.35), Saw), 0.4);
    Mix(s, Tone(0.9, Glide(330, 1320, 0.7), synth::Pluck(0.02, 0.35), Square), 0.15);
    return s;
}

Samples Slow() {
    Samples s = Tone(0.5, Glide(700, 160, 0.45), synth::Pluck(0.005, 0.18), Square);
    LowPass(s, 1800);
    Mix(s, NoiseBurst(0.5, 31, Glide(3000, 400, 0.4), synth::Pluck(0.005, 0.1)), 0.4);
    return s;
}

Samples Beep(double freq, int count, double length, double gap) {
    Samples s;
    for (int i = 0; i < count; ++i)
        Mix(s, Tone(length, Constant(freq), [=](double t) { return t < length - 0.01 ? 1.0 : (length - t) / 0.01; },
                    Square),
            0.5, i * (length + gap));
    LowPass(s, 4000);
    return s;
}

// The ship's engine revving up, for the ship page's confirmation.
Samples Rev(const EngineVoice& v, uint32_t seed) {
    const Samples loop = Engine(v, seed);
    Samples s(static_cast<size_t>(Frames(1.1)));
    double position = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double speed = 0.8 + 1.1 * (t < 0.45 ? t / 0.45 : 1.0 - 0.4 * (t - 0.45) / 0.65);
        const size_t k = static_cast<size_t>(position) % loop.size();
        const double level = t < 0.05 ? t / 0.05 : t > 0.8 ? std::max(0.0, (1.1 - t) / 0.3) : 1.0;
        s[i] = static_cast<float>(loop[k] * level);
        position += speed;
    }
    return s;
}

// `peak` is the level against the other effects; the mix's headroom comes off it.
void PutEffect(DataFiles& files, const std::string& file, Samples s, double peak = 0.85) {
    // Noise bursts and falling tones reach down to 0 Hz, a thump under the race and no sound
    // a speaker makes.
    HighPass(s, 50);
    HighPass(s, 50);
    Normalise(s, peak * kMixHeadroom);
    Put(files, "sounds\\" + file, Wav(s));
}

}  // namespace

void AddSoundEffects(DataFiles& files, const Variant&) {
    // Menu: short and soft, yet heard over the title song.
    PutEffect(files, "menumov.wav", Tone(0.05, Glide(1900, 1500, 0.05), synth::Pluck(0.002, 0.015), Sine), 0.6);
    PutEffect(files, "menumov2.wav", Tone(0.05, Glide(1500, 1200, 0.05), synth::Pluck(0.002, 0.015), Sine), 0.6);
    {
        Samples s = Tone(0.12, Glide(600, 950, 0.06), synth::Pluck(0.003, 0.04), Triangle);
        Mix(s, Tone(0.12, Constant(1900), synth::Pluck(0.001, 0.01), Sine), 0.4);
        PutEffect(files, "menubutton.wav", s, 0.55);
    }
    {
        Samples s = NoiseBurst(0.04, 3, Constant(6000), synth::Pluck(0.0005, 0.006));
        Mix(s, Tone(0.04, Constant(2400), synth::Pluck(0.001, 0.01), Sine), 0.7);
        PutEffect(files, "menuclick.wav", s, 0.8);
    }
    // Jingles: laps, checkpoints, finish, win and lose.
    PutEffect(files, "racelap.wav", Arpeggio({3, 10, 15}, 0.09, 0.7, 0.25, true));
    PutEffect(files, "racecheck.wav", Arpeggio({7, 14}, 0.07, 0.5, 0.18, true), 0.7);
    PutEffect(files, "racecheck2.wav", Arpeggio({10, 17}, 0.07, 0.5, 0.18, true), 0.7);
    PutEffect(files, "racecheck3.wav", Arpeggio({12, 19}, 0.07, 0.5, 0.18, true), 0.7);
    PutEffect(files, "raceend.wav", Arpeggio({-5, 0, 4, 7, 12}, 0.08, 1.2, 0.4, false));
    PutEffect(files, "raceend2.wav", Arpeggio({-2, 3, 7, 10, 15}, 0.08, 1.2, 0.4, false));
    PutEffect(files, "racewin.wav", Arpeggio({0, 4, 7, 12, 16, 19, 24}, 0.07, 1.4, 0.5, false));
    PutEffect(files, "racewin2.wav", Arpeggio({2, 6, 9, 14, 18, 21, 26}, 0.07, 1.4, 0.5, false));
    PutEffect(files, "racewin3.wav", Arpeggio({5, 9, 12, 17, 21, 24, 29}, 0.06, 1.4, 0.5, true));
    PutEffect(files, "racelose.wav", Arpeggio({7, 3, 0, -5}, 0.16, 1.2, 0.45, false), 0.7);
    PutEffect(files, "racelose2.wav", Arpeggio({5, 1, -2, -7}, 0.16, 1.2, 0.45, false), 0.7);
    // Engines: whole-sample loops, no fades.
    const char* engines[6] = {"_engine_tame.wav", "_engine_octane.wav", "_engine_rockin.wav",
                              "_engine_light.wav", "_engine_jonesin.wav", "_engine_whiney.wav"};
    for (int i = 0; i < 6; ++i) Put(files, std::string("sounds\\") + engines[i], Wav(Engine(kEngines[i], 100 + i)));
    Put(files, "sounds\\_engine_millenium.wav", Wav(Engine(kEngines[6], 106)));
    // Track effects.
    PutEffect(files, "_crash.wav", Crash(), 0.9);
    PutEffect(files, "_speedup.wav", SpeedUp(330, 990, 29));
    PutEffect(files, "_speedup2.wav", SpeedUp(392, 1175, 30));
    PutEffect(files, "_slow.wav", Slow());
    // The race plays it every update a ship touches a pick-up, half a dozen voices 32 ms apart: notes
    // 50 ms apart and quick to fade do not pile up into a clipped mix.
    PutEffect(files, "_pickup.wav", Arpeggio({15, 22, 27, 34}, 0.05, 0.35, 0.05, true), 0.6);
    PutEffect(files, "boost.wav", Boost(), 0.9);
    PutEffect(files, "_checkbeep.wav", Beep(1046, 1, 0.12, 0), 0.6);
    PutEffect(files, "_dirbeep.wav", Beep(1568, 2, 0.06, 0.04), 0.6);
    // Ship confirmations: the ship's own engine revving.
    for (int ship = 1; ship <= 6; ++ship) {
        Samples s = Rev(kEngines[ship - 1], 200 + ship);
        // Dense as an engine is: lower in peak than the jingles to sound as loud.
        Normalise(s, 0.6 * kMixHeadroom, 0.01);
        Put(files, "sounds\\cars\\" + ShipSoundName(ship), Wav(s));
    }
}

}  // namespace data
