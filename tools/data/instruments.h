// The synthesized instruments of the songs: drums from noise and falling sines, and looped
// waveforms for bass, lead, pad and arpeggio with their volume envelopes.
#pragma once

#include "tools/writers/xm_writer.h"

namespace data::music {

// Instrument numbers (1-based, as patterns name them).
enum Instrument : uint8_t { kKick = 1, kSnare, kHat, kOpenHat, kBass, kLead, kPad, kArp, kInstrumentCount = kArp };

// Pitched instruments sound at their note (XM note 49 = C-4); drums are meant for kDrumNote.
constexpr uint8_t kDrumNote = 61;

std::vector<xmwriter::Instrument> Instruments();

}  // namespace data::music
