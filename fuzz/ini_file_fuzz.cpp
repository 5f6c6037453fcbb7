// Parses arbitrary bytes as an IniFile document, then reads every stored value back through the
// lookups and getters. Beyond the sanitizers it checks what the lookups rely on: every value is
// found again by its section, block, key and index, and blocks are numbered by position with
// every key's occurrences filling blocks 0, 1, 2, ... without a gap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/ini_file.h"

namespace {

IniKeyword Keywords[] = {
    {"BLT_DARKEN", 4}, {"FLIP_BOTH", 0x30000}, {"SPRITE", 5}, {"BUTTON", 32}, {"AA", 7}, {nullptr, 0},
};

// Keeps the reads from being optimised away.
volatile int64_t Sink = 0;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile doc;
    doc.SetKeywordTable(Keywords);
    doc.AddKeyword("EXTRA", 8);
    doc.Parse(reinterpret_cast<const char*>(data), size);

    int64_t sum = 0;
    for (int32_t s = 0; s < doc.SectionCount(); ++s) {
        IniSection* section = doc.SectionAt(s);
        Check(doc.FindSection(section->name) == section);
        for (int32_t b = 0; b < section->blocks.Count(); ++b) {
            IniBlock* block = section->blocks[b];
            Check(block->number == static_cast<uint32_t>(b));
            for (int32_t e = 0; e < block->entries.Count(); ++e) {
                IniEntry* entry = block->entries[e];
                Check(entry->count > 0 && entry->count <= 256);
                Check(entry->values[0].index == 0);
                if (b > 0) Check(doc.HasValue(entry->key, section->name, block->number - 1, 0));
                for (int32_t i = 0; i < entry->count; ++i) {
                    IniValue& v = entry->values[i];
                    Check(v.index == i);
                    Check(v.type == IniValue::kInteger || v.type == IniValue::kString || v.type == IniValue::kReal);
                    Check(doc.FindValue(section->name, block->number, entry->key, v.index) == &v);
                    sum += doc.GetInt(0, entry->key, section->name, block->number, v.index);
                    sum += static_cast<int64_t>(std::strlen(doc.GetString("", entry->key, section->name, block->number, v.index)));
                    const char16_t* wide = doc.GetWString(u"", entry->key, section->name, block->number, v.index);
                    const char16_t* again = entry->GetWString(u"", i);
                    size_t n = 0;
                    while (again[n]) ++n;
                    if (v.type == IniValue::kString) Check(n == std::strlen(v.value.string));
                    (void)wide;
                }
            }
        }
    }

    // The same text without its bytes after a zero parses the same way through the C-string entry.
    if (size > 0 && size < 4096 && std::memchr(data, 0, size)) {
        IniFile copy;
        copy.Parse(reinterpret_cast<const char*>(data));
        Check(copy.SectionCount() == doc.SectionCount());
    }
    Sink = sum;
    return 0;
}
