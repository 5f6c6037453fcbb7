// The script words and how a section becomes an actor's sorted lines.
#include <algorithm>
#include <climits>

#include "engine/screens/cut_script.h"

namespace {

// The table ends with a null name; every code is a ScriptWord constant.
IniKeyword keywords[] = {
    {"SET", ScriptWord::SET},         {"START", ScriptWord::START},       {"END", ScriptWord::END},
    {"FINISH", ScriptWord::FINISH},   {"SPRITE", ScriptWord::SPRITE},     {"COLOR", ScriptWord::COLOR},
    {"POS", ScriptWord::POS},         {"ANIM", ScriptWord::ANIM},         {"TEXT", ScriptWord::TEXT},
    {"TEXT2", ScriptWord::TEXT2},     {"ALPHA", ScriptWord::ALPHA},       {"SCRIPT", ScriptWord::SCRIPT},
    {"ZOOM", ScriptWord::ZOOM},       {"ROTATE", ScriptWord::ROTATE},     {"PHASE", ScriptWord::PHASE},
    {"BLEND", ScriptWord::BLEND},     {"SPARKS", ScriptWord::SPARKS},     {"BG", ScriptWord::BG},
    {"BGCOLOR", ScriptWord::BGCOLOR}, {"RELPOS", ScriptWord::RELPOS},     {"FILE", ScriptWord::FILE},
    {"SOUND", ScriptWord::SOUND},     {"MUSIC", ScriptWord::MUSIC},       {"AUTOZ", ScriptWord::AUTOZ},
    {"MOUSE", ScriptWord::MOUSE},     {"EVENT", ScriptWord::EVENT},       {"GOTO", ScriptWord::GOTO},
    {"SLIDER", ScriptWord::SLIDER},   {"SLIDER2", ScriptWord::SLIDER2},   {"CHECK", ScriptWord::CHECK},
    {"BUTTON", ScriptWord::BUTTON},   {"BUTTON2", ScriptWord::BUTTON2},   {"KILLFOCUS", ScriptWord::KILLFOCUS},
    {"INPUTON", ScriptWord::INPUTON}, {"INPUTOFF", ScriptWord::INPUTOFF}, {nullptr, 0},
};

// The frame comes first, then the collection order, so lines of one frame keep their written
// order.
bool KeyframeBefore(const ScriptKeyframe& a, const ScriptKeyframe& b) {
    if (a.frame != b.frame) return a.frame < b.frame;
    return a.order < b.order;
}

}  // namespace

IniKeyword* ScriptKeywords() { return keywords; }

int32_t ParseFrameKey(const char* key) {
    if (!key) return 0;
    const char* p = key;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // Both signs are consumed; only '-' makes the result negative.
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Holding n at 2^31 keeps it from overflowing and still lets "-2147483648" come out exact.
        // "99999999999" stops at 2^31 and clamps to INT32_MAX, while "12abc" gives 12 and "abc"
        // gives 0.
        if (n > static_cast<int64_t>(INT32_MAX) + 1) n = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) n = -n;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

void ScriptActor::AddKeyframe(const ScriptKeyframe& keyframe) {
    if (keyframeCount + 1 > keyframeCapacity) {
        // Capacity grows 0, 2, 4, 7, 10, 14, ...
        int32_t grown = keyframeCapacity + keyframeCapacity / 4 + 2;
        int64_t bytes = static_cast<int64_t>(grown) * static_cast<int64_t>(sizeof(ScriptKeyframe));
        keyframes = static_cast<ScriptKeyframe*>(
            MemoryManager::Realloc(keyframes, bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes)));
        keyframeCapacity = grown;
    }
    keyframes[keyframeCount++] = keyframe;
}

void ScriptActor::BuildKeyframes(IniFile* document) {
    // With no document, no label or no section of that name, the actor keeps no section and no
    // lines.
    section = document && label ? document->FindSection(label) : nullptr;
    if (!section) return;
    for (int32_t b = 0; b < section->blocks.Count(); ++b) {
        IniBlock* block = section->blocks[b];
        for (int32_t e = 0; e < block->entries.Count(); ++e) {
            IniEntry* line = block->entries[e];
            ScriptKeyframe k{};
            k.frame = ParseFrameKey(line->key);
            // The running count numbers the lines block by block in document order, which is the
            // sort's tie-break.
            k.order = keyframeCount;
            // The command and subcommand are taken from the first two values as keyword codes.
            k.command = IniEntry::GetInt(line, 0, 0);
            k.subcommand = IniEntry::GetInt(line, 0, 1);
            k.line = line;
            k.gotoTick = 0;
            AddKeyframe(k);
        }
    }
    // Sorted by the pair rather than by one frame * 100 + block number, which would mix up
    // frames once a frame has 100 lines and overflow for large frame numbers.
    std::sort(keyframes, keyframes + keyframeCount, KeyframeBefore);
}

const ScriptKeyframe* ScriptActor::FindBlendTarget(int32_t property) const {
    // nextKeyframe points at the first line after the current frame, so scanning starts there. A
    // negative value starts at 0, and the frame test still rejects earlier lines.
    for (int32_t i = nextKeyframe < 0 ? 0 : nextKeyframe; i < keyframeCount; ++i) {
        const ScriptKeyframe& k = keyframes[i];
        // In the header's example, a BLEND of ALPHA at frame 0 finds "32 = SET, ALPHA, 32" and
        // blends towards it.
        if (k.frame > frame && (k.command == ScriptWord::SET || k.command == ScriptWord::BLEND) &&
            k.subcommand == property)
            return &k;
    }
    return nullptr;
}

void ScriptActor::SeekKeyframe() {
    for (int32_t i = 0; i < keyframeCount; ++i) {
        // The lines are sorted, so the first match is the earliest later frame.
        if (keyframes[i].frame > frame) {
            nextKeyframe = i;
            return;
        }
    }
    // 0 is also the index of the first line; when nothing is later, keyframes[0].frame is not
    // after the current frame either.
    nextKeyframe = 0;
}
