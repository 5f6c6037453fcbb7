// A small XM module writer for tests, benchmarks and the sample data: any number of channels and
// patterns; either one instrument with one looping 8-bit sample (a square wave unless told
// otherwise), or a list of instruments with 16-bit samples and volume envelopes.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace xmwriter {

struct Note {
    int row = 0;
    int channel = 0;
    uint8_t note = 49;  // 1..96, 49 is C-4; 97 is key off
    uint8_t instrument = 1;
    uint8_t volume = 0;  // volume column, 0 for none (0x10..0x50 sets 0..64)
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 16;
    std::vector<Note> notes;
};

// One instrument with one 16-bit sample.
struct Instrument {
    std::string name = "instrument";
    std::vector<int16_t> sample;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;  // 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relativeNote = 0;  // semitones from C-4 played at 8363 Hz
    uint8_t panning = 128;
    // Volume envelope: (tick, 0..64) points, at most 12; empty for none.
    std::vector<std::pair<uint16_t, uint16_t>> envelope;
    int sustainPoint = -1;
    uint16_t fadeout = 0;
};

struct Module {
    std::string name = "vorn test";
    int channels = 1;
    int tempo = 6;   // ticks per row
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders{0};
    std::vector<Pattern> patterns{Pattern{16, {Note{}}}};
    std::vector<int8_t> sample = Square(32, 100);  // one period, looped
    uint8_t sampleVolume = 64;
    // When not empty, these instruments replace the single square one above.
    std::vector<Instrument> instruments;

    static std::vector<int8_t> Square(int length, int8_t amplitude) {
        std::vector<int8_t> s(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) s[static_cast<size_t>(i)] = i < length / 2 ? amplitude : static_cast<int8_t>(-amplitude);
        return s;
    }
};

inline void PutU8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    PutU8(out, v & 0xFF);
    PutU8(out, (v >> 8) & 0xFF);
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
inline void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// An instrument header with one 16-bit sample, then the sample's data as deltas.
inline void PutInstrument(std::vector<uint8_t>& out, const Instrument& in) {
    size_t start = out.size();
    PutU32(out, 263);
    PutText(out, in.name, 22);
    PutU8(out, 0);
    PutU16(out, 1);   // samples
    PutU32(out, 40);  // sample header size
    for (int i = 0; i < 96; ++i) PutU8(out, 0);  // every note plays sample 0
    const size_t points = in.envelope.size() < 12 ? in.envelope.size() : 12;
    for (size_t i = 0; i < 12; ++i) {
        PutU16(out, i < points ? in.envelope[i].first : 0);
        PutU16(out, i < points ? in.envelope[i].second : 0);
    }
    for (int i = 0; i < 48; ++i) PutU8(out, 0);  // panning envelope
    PutU8(out, static_cast<uint32_t>(points));
    PutU8(out, 0);
    PutU8(out, in.sustainPoint >= 0 ? static_cast<uint32_t>(in.sustainPoint) : 0);
    PutU8(out, 0);  // volume loop start
    PutU8(out, 0);  // volume loop end
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, points ? (1u | (in.sustainPoint >= 0 ? 2u : 0u)) : 0u);  // volume envelope on, sustain
    PutU8(out, 0);
    for (int i = 0; i < 4; ++i) PutU8(out, 0);  // vibrato
    PutU16(out, in.fadeout);
    while (out.size() - start < 263) PutU8(out, 0);

    // Lengths and loop points count bytes for 16-bit samples.
    const uint32_t length = static_cast<uint32_t>(in.sample.size());
    PutU32(out, 2 * length);
    PutU32(out, 2 * in.loopStart);
    PutU32(out, 2 * in.loopLength);
    PutU8(out, in.volume);
    PutU8(out, static_cast<uint8_t>(in.finetune));
    PutU8(out, (in.loopLength ? 1u : 0u) | 0x10u);
    PutU8(out, in.panning);
    PutU8(out, static_cast<uint8_t>(in.relativeNote));
    PutU8(out, 0);
    PutText(out, in.name, 22);
    int16_t previous = 0;
    for (int16_t s : in.sample) {
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(s - previous)));
        previous = s;
    }
}

inline std::vector<uint8_t> Build(const Module& m) {
    std::vector<uint8_t> out;
    PutText(out, "Extended Module: ", 17);
    PutText(out, m.name, 20);
    PutU8(out, 0x1A);
    PutText(out, "vorn xm writer", 20);
    PutU16(out, 0x0104);
    PutU32(out, 276);  // header size from here: 20 bytes of fields and the order table
    PutU16(out, static_cast<uint32_t>(m.orders.size()));
    PutU16(out, static_cast<uint32_t>(m.restart));
    PutU16(out, static_cast<uint32_t>(m.channels));
    PutU16(out, static_cast<uint32_t>(m.patterns.size()));
    PutU16(out, static_cast<uint32_t>(m.instruments.empty() ? 1 : m.instruments.size()));
    PutU16(out, 1);  // linear frequency table
    PutU16(out, static_cast<uint32_t>(m.tempo));
    PutU16(out, static_cast<uint32_t>(m.bpm));
    for (size_t i = 0; i < 256; ++i) PutU8(out, i < m.orders.size() ? m.orders[i] : 0);

    for (const Pattern& p : m.patterns) {
        // Every cell packed: a flag byte followed by the fields it names.
        std::vector<uint8_t> data;
        std::map<std::pair<int, int>, const Note*> cells;  // the last note given for a cell wins
        for (const Note& n : p.notes) cells[{n.row, n.channel}] = &n;
        for (int row = 0; row < p.rows; ++row) {
            for (int channel = 0; channel < m.channels; ++channel) {
                auto found = cells.find({row, channel});
                const Note* cell = found == cells.end() ? nullptr : found->second;
                if (!cell) {
                    PutU8(data, 0x80);
                    continue;
                }
                uint8_t flags = 0x80 | 0x01 | 0x02;
                if (cell->volume) flags |= 0x04;
                if (cell->effect || cell->param) flags |= 0x08 | 0x10;
                PutU8(data, flags);
                PutU8(data, cell->note);
                PutU8(data, cell->instrument);
                if (flags & 0x04) PutU8(data, cell->volume);
                if (flags & 0x08) {
                    PutU8(data, cell->effect);
                    PutU8(data, cell->param);
                }
            }
        }
        PutU32(out, 9);
        PutU8(out, 0);
        PutU16(out, static_cast<uint32_t>(p.rows));
        PutU16(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }

    if (!m.instruments.empty()) {
        for (const Instrument& instrument : m.instruments) PutInstrument(out, instrument);
        return out;
    }
    // The instrument: header (263 bytes with its reserved tail), one sample header, the data.
    size_t start = out.size();
    PutU32(out, 263);
    PutText(out, "square", 22);
    PutU8(out, 0);
    PutU16(out, 1);   // samples
    PutU32(out, 40);  // sample header size
    for (int i = 0; i < 96; ++i) PutU8(out, 0);    // every note plays sample 0
    for (int i = 0; i < 48; ++i) PutU8(out, 0);    // volume envelope points
    for (int i = 0; i < 48; ++i) PutU8(out, 0);    // panning envelope points
    for (int i = 0; i < 14; ++i) PutU8(out, 0);    // envelope counts, loops, types, vibrato
    PutU16(out, 0);                                // fadeout
    while (out.size() - start < 263) PutU8(out, 0);

    uint32_t length = static_cast<uint32_t>(m.sample.size());
    PutU32(out, length);
    PutU32(out, 0);       // loop start
    PutU32(out, length);  // loop length
    PutU8(out, m.sampleVolume);
    PutU8(out, 0);     // finetune
    PutU8(out, 1);     // forward loop, 8-bit
    PutU8(out, 128);   // panning
    PutU8(out, 0);     // relative note
    PutU8(out, 0);
    PutText(out, "square", 22);
    // Sample data holds the differences between neighbours.
    int8_t previous = 0;
    for (int8_t s : m.sample) {
        PutU8(out, static_cast<uint8_t>(static_cast<int8_t>(s - previous)));
        previous = s;
    }
    return out;
}

}  // namespace xmwriter
