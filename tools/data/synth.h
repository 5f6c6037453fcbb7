// A small synthesizer for the set's sounds: oscillators, noise, envelopes and filters over float
// samples at the game's effect rate, and the conversion into 16-bit WAV files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace data::synth {

constexpr int kRate = 22050;
// Effects, the announcer and the songs are made this far below full scale: a race plays a song,
// six engine loops, the announcer and a few effects at once, and their sum must not clip.
constexpr double kMixHeadroom = 0.5;
using Samples = std::vector<float>;

inline int Frames(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// A repeatable white noise source.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
    }

private:
    uint32_t state_;
};

// Band-limited-enough waveforms of a phase in turns.
float Sine(double phase);
float Saw(double phase);      // soft-edged
float Square(double phase);   // soft-edged
float Triangle(double phase);

// A tone whose frequency follows freq(t) (t in seconds) and whose level follows amp(t).
Samples Tone(double seconds, const std::function<double(double)>& freq, const std::function<double(double)>& amp,
             float (*wave)(double) = Sine);
// Noise shaped by amp(t), low-passed by cutoff(t) Hz.
Samples NoiseBurst(double seconds, uint32_t seed, const std::function<double(double)>& cutoff,
                   const std::function<double(double)>& amp);

// Envelope helpers: attack then exponential decay.
std::function<double(double)> Pluck(double attack, double decay, double level = 1.0);
std::function<double(double)> Constant(double value);
std::function<double(double)> Glide(double from, double to, double seconds);

void Mix(Samples& into, const Samples& add, double gain = 1.0, double at = 0.0);
void LowPass(Samples& s, double cutoff);
void HighPass(Samples& s, double cutoff);
// Echo of `delay` seconds with `feedback`.
void Echo(Samples& s, double delay, double feedback, double wet);
// Scales to the peak level and applies a short fade at both ends (no clicks).
void Normalise(Samples& s, double peak, double fadeSeconds = 0.004);

// 16-bit mono WAV at kRate.
std::vector<uint8_t> Wav(const Samples& s);

}  // namespace data::synth
