// A tiny XM module writer for tests, benchmarks and the sample data: any number of channels and
// patterns, one instrument with one looping 8-bit sample (a square wave unless told otherwise).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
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
    PutU16(out, 1);  // instruments
    PutU16(out, 1);  // linear frequency table
    PutU16(out, static_cast<uint32_t>(m.tempo));
    PutU16(out, static_cast<uint32_t>(m.bpm));
    for (size_t i = 0; i < 256; ++i) PutU8(out, i < m.orders.size() ? m.orders[i] : 0);

    for (const Pattern& p : m.patterns) {
        // Every cell packed: a flag byte followed by the fields it names.
        std::vector<uint8_t> data;
        for (int row = 0; row < p.rows; ++row) {
            for (int channel = 0; channel < m.channels; ++channel) {
                const Note* cell = nullptr;
                for (const Note& n : p.notes)
                    if (n.row == row && n.channel == channel) cell = &n;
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
