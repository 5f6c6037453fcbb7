/*
 * Produces and shapes mono float sample buffers at kRate. Tone and NoiseBurst fill a buffer from
 * per-second callbacks, Mix layers buffers at time offsets, and the filters, Echo and Normalise
 * reshape a buffer in place. Wav is the last step: it clamps each sample to [-1, 1], so a
 * Normalise peak above 1 would clip. Phases are in turns and wrap through Frac.
 */
#include "tools/data/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/writers/wav_writer.h"

namespace data::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Wraps into [0, 1) for negative inputs too, e.g. -0.25 gives 0.75.
double Frac(double x) { return x - std::floor(x); }
}  // namespace

float Sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }

float Saw(double phase) {
    // A few harmonics: bright but without the aliasing of a raw ramp.
    double v = 0;
    // Partial sum of sin(2πkp)/k for k = 1 to 7.
    for (int k = 1; k <= 7; ++k) v += std::sin(kTwoPi * k * phase) / k;
    return static_cast<float>(v * 0.55);
}

float Square(double phase) {
    double v = 0;
    // Odd harmonics only: 1, 3, 5, 7 and 9.
    for (int k = 1; k <= 9; k += 2) v += std::sin(kTwoPi * k * phase) / k;
    return static_cast<float>(v * 1.1);
}

float Triangle(double phase) {
    const double p = Frac(phase);
    // Runs -1 at p=0, 0 at 0.25, +1 at 0.5 and back down.
    return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

Samples Tone(double seconds, const std::function<double(double)>& freq, const std::function<double(double)>& amp,
             float (*wave)(double)) {
    Samples out(static_cast<size_t>(Frames(seconds)));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(wave(phase) * amp(t));
        // Phase is advanced by freq/kRate each sample, so a changing frequency never jumps in
        // phase. Wrapping keeps precision over long tones.
        phase = Frac(phase + freq(t) / kRate);
    }
    return out;
}

Samples NoiseBurst(double seconds, uint32_t seed, const std::function<double(double)>& cutoff,
                   const std::function<double(double)>& amp) {
    Samples out(static_cast<size_t>(Frames(seconds)));
    Noise noise(seed);
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // One-pole low-pass coefficient recomputed every sample, e.g. a cutoff of 1000 Hz gives
        // a≈0.248.
        const double a = 1.0 - std::exp(-kTwoPi * cutoff(t) / kRate);
        low += a * (noise.Next() - low);
        out[i] = static_cast<float>(low * amp(t));
    }
    return out;
}

std::function<double(double)> Pluck(double attack, double decay, double level) {
    return [=](double t) { return t < attack ? level * t / attack : level * std::exp(-(t - attack) / decay); };
}

std::function<double(double)> Constant(double value) {
    return [=](double) { return value; };
}

std::function<double(double)> Glide(double from, double to, double seconds) {
    // Exponential glide that holds `to` from `seconds` on, e.g. 200 to 800 over 1 s gives 400 at
    // 0.5 s. `from` must be nonzero.
    return [=](double t) { return t >= seconds ? to : from * std::pow(to / from, t / seconds); };
}

void Mix(Samples& into, const Samples& add, double gain, double at) {
    const size_t start = static_cast<size_t>(Frames(at));
    // Grows `into` with silence when `add` reaches past its end.
    if (into.size() < start + add.size()) into.resize(start + add.size(), 0.0f);
    for (size_t i = 0; i < add.size(); ++i) into[start + i] += static_cast<float>(add[i] * gain);
}

void LowPass(Samples& s, double cutoff) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    double y = 0;
    // The filter state starts at 0, so the opening samples rise from silence.
    for (float& v : s) v = static_cast<float>(y += a * (v - y));
}

void HighPass(Samples& s, double cutoff) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    double low = 0;
    for (float& v : s) {
        // High-pass output is the input minus its low-passed copy.
        low += a * (v - low);
        v = static_cast<float>(v - low);
    }
}

void Echo(Samples& s, double delay, double feedback, double wet) {
    const size_t d = static_cast<size_t>(Frames(delay));
    // The buffer is lengthened by four delays so echoes can ring past the dry end; later repeats
    // are cut off.
    const size_t tail = static_cast<size_t>(Frames(delay * 4));
    Samples out(s.size() + tail, 0.0f);
    Samples line(out.size(), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float dry = i < s.size() ? s[i] : 0.0f;
        const float delayed = i >= d ? line[i - d] : 0.0f;
        // The delay line carries dry plus feedback, so each repeat is scaled by feedback again.
        // The output hears the line only through wet.
        line[i] = static_cast<float>(dry + delayed * feedback);
        out[i] = static_cast<float>(dry + delayed * wet);
    }
    s = std::move(out);
}

void Normalise(Samples& s, double peak, double fadeSeconds) {
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    // A silent buffer gets gain 0 instead of a division by zero.
    const double gain = top > 0 ? peak / top : 0;
    // The fade is capped at half the length so the two ramps never overlap, e.g. 0.004 s is 88
    // frames. Gain rises linearly from 0 at the first sample and falls to 0 at the last.
    const size_t fade = std::min(s.size() / 2, static_cast<size_t>(Frames(fadeSeconds)));
    for (size_t i = 0; i < s.size(); ++i) {
        double g = gain;
        if (i < fade) g *= static_cast<double>(i) / fade;
        if (s.size() - 1 - i < fade) g *= static_cast<double>(s.size() - 1 - i) / fade;
        s[i] = static_cast<float>(s[i] * g);
    }
}

std::vector<uint8_t> Wav(const Samples& s) {
    std::vector<int16_t> values(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        values[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    return wavwriter::Build(1, 16, kRate, values);
}

}  // namespace data::synth
