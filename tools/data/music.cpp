// The songs: multi-channel XM modules composed from a plan per song (key, tempo, chords,
// sections), with the synthesized instruments. Race songs run at 150-170 BPM; song 3 keeps a
// calm part before order 16 (the countdown jumps there) and the finish song's own ending starts
// at order 10, where the finish jumps.
#include <string>
#include <vector>

#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/instruments.h"
#include "tools/data/sound_names.h"
#include "tools/data/synth.h"

namespace data {

namespace {

using music::kArp;
using music::kBass;
using music::kDrumNote;
using music::kHat;
using music::kKick;
using music::kLead;
using music::kOpenHat;
using music::kPad;
using music::kSnare;
using xmwriter::Note;
using xmwriter::Pattern;

constexpr int kRows = 64;  // four bars of sixteen rows
constexpr int kChannels = 8;
enum Channel { kChKick, kChSnare, kChHat, kChBass, kChLead, kChPad1, kChPad2, kChArp };

enum class Section {
    Intro,     // pad, soft hats, a kick per bar
    Calm,      // pad and arpeggio, no drums
    Groove,    // full drums, bass, pad, lead melody A
    GrooveB,   // melody B and the arpeggio
    Break,     // no kick; pad, arpeggio, long bass, a snare roll into the next part
    Outro,     // the last chord held
};

struct Plan {
    std::string name;
    int bpm;
    int root;                  // XM note of the key's root in the bass octave (25 = C-2)
    std::vector<int> scale;    // semitone steps of the mode from the root
    std::vector<int> chords;   // scale degree (0-based) of each bar's chord, four per pattern
    std::vector<Section> sections;  // one order each
    int restart;               // order the song loops to
    uint32_t seed;
    bool halfTimeDrums = false;
};

const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};

class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
    int Below(int n) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
    }

private:
    uint32_t state_;
};

// Semitones above the root of scale degree d (any integer, octaves wrap).
int Degree(const Plan& p, int d) {
    const int n = static_cast<int>(p.scale.size());
    const int octave = (d >= 0 ? d / n : (d - n + 1) / n);
    return octave * 12 + p.scale[static_cast<size_t>(d - octave * n)];
}

uint8_t Vol(int v) { return static_cast<uint8_t>(0x10 + std::min(64, std::max(0, v))); }

void Add(Pattern& pat, int row, int channel, int note, uint8_t instrument, int volume = -1) {
    Note n;
    n.row = row;
    n.channel = channel;
    n.note = static_cast<uint8_t>(note);
    n.instrument = instrument;
    n.volume = volume < 0 ? 0 : Vol(volume);
    pat.notes.push_back(n);
}

void KeyOff(Pattern& pat, int row, int channel) {
    Note n;
    n.row = row;
    n.channel = channel;
    n.note = 97;
    n.instrument = 0;
    pat.notes.push_back(n);
}

// A two-bar phrase of the lead over the pattern's chords, answered with a variation.
void Melody(Pattern& pat, const Plan& p, int bar0Chord, Random& rnd, int octave) {
    static const std::vector<std::vector<int>> kRhythms = {
        {0, 3, 6, 8, 10, 12, 14}, {0, 2, 4, 7, 8, 12}, {0, 4, 6, 8, 11, 12, 14}, {0, 6, 8, 10, 12}, {0, 3, 6, 10, 12, 14}};
    std::vector<int> phrase;  // degrees
    std::vector<int> rows;
    int degree = bar0Chord + 7 * octave + (rnd.Below(2) ? 2 : 4);
    for (int bar = 0; bar < 2; ++bar) {
        const std::vector<int>& rhythm = kRhythms[static_cast<size_t>(rnd.Below(static_cast<int>(kRhythms.size())))];
        const int chord = p.chords[static_cast<size_t>(bar)];
        for (int r : rhythm) {
            if (r == 0 || r == 8) {
                // Strong beats land on a chord tone near the line.
                const int base = chord + 7 * octave;
                int best = base;
                for (int c : {base, base + 2, base + 4, base + 7, base - 3})
                    if (std::abs(c - degree) < std::abs(best - degree)) best = c;
                degree = best;
            } else {
                degree += rnd.Below(5) - 2;
            }
            phrase.push_back(degree);
            rows.push_back(bar * 16 + r);
        }
    }
    for (int half = 0; half < 2; ++half)
        for (size_t i = 0; i < phrase.size(); ++i) {
            int d = phrase[i];
            // The answer ends on the root of its last chord.
            if (half == 1 && i + 1 == phrase.size()) d = p.chords[3] + 7 * octave;
            else if (half == 1 && i >= phrase.size() / 2) d += (i % 2 ? 1 : -1);
            Add(pat, half * 32 + rows[i], kChLead, p.root + 24 + Degree(p, d), kLead, i % 3 == 0 ? 56 : 46);
        }
    KeyOff(pat, 62, kChLead);
}

Pattern Compose(const Plan& p, Section s, int variation) {
    Pattern pat;
    pat.rows = kRows;
    Random rnd(p.seed * 31 + static_cast<uint32_t>(variation) * 7 + static_cast<uint32_t>(s) * 131);
    const bool drums = s == Section::Groove || s == Section::GrooveB;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = p.chords[static_cast<size_t>(bar)];
        const int r0 = bar * 16;
        // Pad: the chord's third and fifth (or root and fifth in the outro), a bar each.
        if (s != Section::Outro || bar == 0) {
            Add(pat, r0, kChPad1, p.root + 24 + Degree(p, chord + 2), kPad, 40);
            Add(pat, r0, kChPad2, p.root + 24 + Degree(p, chord + 4), kPad, 36);
        }
        // Drums.
        if (drums) {
            for (int beat = 0; beat < 4; ++beat) {
                if (!p.halfTimeDrums || beat % 2 == 0) Add(pat, r0 + beat * 4, kChKick, kDrumNote, kKick, 64);
            }
            if (bar % 2 == 1 && rnd.Below(2)) Add(pat, r0 + 14, kChKick, kDrumNote, kKick, 44);
            Add(pat, r0 + 4, kChSnare, kDrumNote, kSnare, 52);
            Add(pat, r0 + 12, kChSnare, kDrumNote, kSnare, 56);
            for (int r = 0; r < 16; r += 2)
                Add(pat, r0 + r, kChHat, kDrumNote, r % 4 == 2 ? kOpenHat : kHat, r % 4 == 2 ? 30 : 22);
        } else if (s == Section::Intro) {
            Add(pat, r0, kChKick, kDrumNote, kKick, 50);
            for (int r = 2; r < 16; r += 4) Add(pat, r0 + r, kChHat, kDrumNote, kHat, 18);
            if (bar == 3)
                for (int r = 8; r < 16; r += 2) Add(pat, r0 + r, kChSnare, kDrumNote, kSnare, 20 + r * 2);
        } else if (s == Section::Break && bar == 3) {
            for (int r = 0; r < 16; ++r) Add(pat, r0 + r, kChSnare, kDrumNote, kSnare, 16 + r * 3);
        } else if (s == Section::Outro && bar == 0) {
            Add(pat, r0, kChKick, kDrumNote, kKick, 64);
            Add(pat, r0, kChHat, kDrumNote, kOpenHat, 40);
        }
        // Bass.
        const int root = p.root + Degree(p, chord);
        if (drums) {
            static const int kFigure[8] = {0, 0, 12, 0, 0, 12, 0, 7};
            for (int e = 0; e < 8; ++e)
                Add(pat, r0 + e * 2, kChBass, root + kFigure[(e + variation) % 8], kBass, e % 2 ? 44 : 58);
        } else if (s == Section::Break || s == Section::Intro) {
            Add(pat, r0, kChBass, root, kBass, 50);
            Add(pat, r0 + 10, kChBass, root + 12, kBass, 36);
        } else if (s == Section::Outro && bar == 0) {
            Add(pat, r0, kChBass, root, kBass, 60);
        }
        // Arpeggio: chord tones up and down in sixteenths.
        if (s == Section::GrooveB || s == Section::Break || s == Section::Calm) {
            static const int kArpSteps[8] = {0, 2, 4, 7, 9, 7, 4, 2};
            for (int r = 0; r < 16; ++r)
                Add(pat, r0 + r, kChArp, p.root + 36 + Degree(p, chord + kArpSteps[(r + bar) % 8]), kArp,
                    r % 4 == 0 ? 40 : 26);
        }
    }
    if (s == Section::Groove || s == Section::GrooveB) {
        Random melody(p.seed + (s == Section::GrooveB ? 1000u : 0u) + static_cast<uint32_t>(variation % 2));
        Melody(pat, p, p.chords[0], melody, s == Section::GrooveB ? 1 : 0);
    }
    if (s == Section::Outro) KeyOff(pat, 60, kChPad1), KeyOff(pat, 60, kChPad2);
    return pat;
}

std::vector<uint8_t> Song(const Plan& p) {
    xmwriter::Module m;
    m.name = p.name;
    m.channels = kChannels;
    m.tempo = 6;
    m.bpm = p.bpm;  // six ticks a row, four rows a beat: the XM tempo is the song's
    m.restart = p.restart;
    m.instruments = music::Instruments();
    m.patterns.clear();
    m.orders.clear();
    // One pattern per (section, variation): a section repeated right after itself varies.
    std::vector<std::pair<Section, int>> made;
    for (size_t i = 0; i < p.sections.size(); ++i) {
        const Section s = p.sections[i];
        const int variation = i > 0 && p.sections[i - 1] == s ? 1 : 0;
        size_t index = 0;
        while (index < made.size() && made[index] != std::make_pair(s, variation)) ++index;
        if (index == made.size()) {
            made.emplace_back(s, variation);
            m.patterns.push_back(Compose(p, s, variation));
        }
        m.orders.push_back(static_cast<uint8_t>(index));
    }
    return xmwriter::Build(m);
}

using S = Section;

std::vector<Plan> Plans() {
    return {
        // Title: inviting, unhurried, bright.
        {"Vorn - Title", 118, 29, kLydian, {0, 4, 5, 3},
         {S::Calm, S::Intro, S::Groove, S::GrooveB, S::Break, S::Groove, S::GrooveB, S::Calm}, 1, 11},
        // Race 1: driving minor, 160.
        {"Vorn - Pressure", 160, 33, kMinor, {0, 5, 2, 6},
         {S::Intro, S::Groove, S::Groove, S::GrooveB, S::GrooveB, S::Break, S::Groove, S::GrooveB}, 1, 21},
        // Race 2: dorian funk, 150.
        {"Vorn - Slipstream", 150, 26, kDorian, {0, 3, 0, 4},
         {S::Intro, S::Groove, S::GrooveB, S::Groove, S::Break, S::GrooveB, S::GrooveB, S::Groove}, 1, 37},
        // Race 3: a calm lead-in before order 16, then hard minor at 170.
        {"Vorn - Countdown", 170, 28, kMinor, {0, 3, 5, 4},
         {S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Calm,
          S::Calm, S::Calm, S::Calm, S::Calm, S::Calm, S::Groove, S::Groove, S::GrooveB, S::GrooveB, S::Break,
          S::Groove, S::GrooveB, S::GrooveB},
         16, 53},
        // Race 4: uplifting major, 165.
        {"Vorn - Horizon", 165, 31, kMajor, {0, 4, 5, 3},
         {S::Intro, S::Groove, S::GrooveB, S::Break, S::Groove, S::Groove, S::GrooveB, S::GrooveB}, 1, 77},
        // The cup: dark, heavy, 168.
        {"Vorn - Cup", 168, 25, kMinor, {0, 5, 3, 4},
         {S::Intro, S::Intro, S::Groove, S::GrooveB, S::Groove, S::GrooveB, S::Break, S::Groove, S::GrooveB,
          S::GrooveB},
         2, 97},
        // Finish: a victory lap; its own ending from order 10.
        {"Vorn - Finish", 140, 29, kMajor, {0, 3, 4, 0},
         {S::Intro, S::Groove, S::GrooveB, S::Groove, S::GrooveB, S::Break, S::Groove, S::GrooveB, S::Groove,
          S::GrooveB, S::Groove, S::Outro},
         10, 113},
        // The win page: celebration.
        {"Vorn - Champion", 136, 31, kMajor, {0, 5, 3, 4},
         {S::Intro, S::Groove, S::GrooveB, S::Groove, S::GrooveB, S::Break, S::GrooveB, S::Outro}, 1, 131},
    };
}

}  // namespace

void AddMusic(DataFiles& files, const Variant&) {
    const std::vector<Plan> plans = Plans();
    const std::vector<std::string> names = {"title.xm", "race1.xm", "race2.xm", "race3.xm",
                                            "race4.xm", "cup.xm",   "finish.xm", WinSong()};
    for (size_t i = 0; i < plans.size(); ++i) Put(files, "music\\" + names[i], Song(plans[i]));
}

}  // namespace data
