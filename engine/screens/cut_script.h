// .cut scripts: an IniFile document whose sections are timelines. Every line of a section says
// at which frame of its timeline which command runs:
//
//   [MAIN]
//   0 = SET, SPRITE, "menu/title.spr", "TITLE"
//   0 = SET, ALPHA, 0
//   0 = BLEND, ALPHA, 0
//   32 = SET, ALPHA, 32
//   40 = GOTO, 0, 5
//
// Value 0 is the command, value 1 the subcommand or property, values 2 and on the arguments.
// A running section is a ScriptActor: a frame counter, the lines sorted by frame, a sprite and a
// text sprite, and seven properties that can be blended over frames. The ScriptScreen starts
// actors, runs their lines once per update and carries out what reaches beyond one actor.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ini_file.h"
#include "engine/core/memory_manager.h"

class Font;
class Sprite;
class SpriteLayer;

// The keyword codes of the script words (code 20 is not used).
namespace ScriptWord {
constexpr int32_t SET = 1;
constexpr int32_t START = 2;
constexpr int32_t END = 3;
constexpr int32_t FINISH = 4;
constexpr int32_t SPRITE = 5;
constexpr int32_t COLOR = 6;
constexpr int32_t POS = 7;
constexpr int32_t ANIM = 8;
constexpr int32_t TEXT = 9;
constexpr int32_t TEXT2 = 10;
constexpr int32_t ALPHA = 11;
constexpr int32_t SCRIPT = 12;
constexpr int32_t ZOOM = 13;
constexpr int32_t ROTATE = 14;
constexpr int32_t PHASE = 15;
constexpr int32_t BLEND = 16;
constexpr int32_t SPARKS = 17;
constexpr int32_t BG = 18;
constexpr int32_t BGCOLOR = 19;
constexpr int32_t RELPOS = 21;
constexpr int32_t FILE = 22;
constexpr int32_t SOUND = 23;
constexpr int32_t MUSIC = 24;
constexpr int32_t AUTOZ = 25;
constexpr int32_t MOUSE = 26;
constexpr int32_t EVENT = 27;
constexpr int32_t GOTO = 28;
constexpr int32_t SLIDER = 29;
constexpr int32_t SLIDER2 = 30;
constexpr int32_t CHECK = 31;
constexpr int32_t BUTTON = 32;
constexpr int32_t BUTTON2 = 33;
constexpr int32_t KILLFOCUS = 34;
constexpr int32_t INPUTON = 35;
constexpr int32_t INPUTOFF = 36;
}  // namespace ScriptWord

// The 35 script words, ended by a null row; installed into a document before it is parsed.
IniKeyword* ScriptKeywords();

// The frame number of a line key: a decimal number after optional blanks and sign; anything
// else counts as frame 0. Numbers beyond 32 bits are held at the nearest limit.
int32_t ParseFrameKey(const char* key);

// Wrap width of script texts; the build's variant sets it (script_actor.cpp).
extern const int32_t kScriptTextWrap;

// One line of an actor's section.
struct ScriptKeyframe {
    int32_t frame;
    int32_t order;  // position in the section as collected: block by block, so lines of one
                    // frame keep their written order
    int32_t command;
    int32_t subcommand;
    IniEntry* line;  // owned by the script document
    uint32_t gotoTick;  // the tick in which this line last jumped (GOTO lines only)
};

// A 16.16 value with a per-frame step.
struct ScriptInterpolator {
    int32_t value = 0;
    int32_t step = 0;
    int32_t framesLeft = 0;

    void Set(int32_t integer);
    // Starts a blend from the integer `from` to `to` over `frames` (at least 1) steps.
    void BlendTo(int32_t from, int32_t to, int32_t frames);
    int32_t Integer() const { return value / 65536; }
    void Step();
};

class ScriptActor : public Managed {
public:
    // Built only by ScriptScreen::StartScript.
    ScriptActor(const char* label, SpriteLayer* layer, Font* font1, IniFile* document, Font* font2);
    // Deletes the sprite and the text sprite from the layer.
    ~ScriptActor();
    ScriptActor(const ScriptActor&) = delete;
    ScriptActor& operator=(const ScriptActor&) = delete;

    // Collects the lines of the section named by the label (case ignored) in frame order.
    void BuildKeyframes(IniFile* document);
    void AddKeyframe(const ScriptKeyframe& keyframe);

    // Replaces the sprite by one loaded from the file (optional); 1 on success, else 0 and the
    // actor has no sprite.
    int32_t SetSprite(const char* name);
    // Renders the text into a new text sprite. Offset x 999 keeps both offsets. Colours other
    // than -1 and 0xFFFFFF show the text at alpha 14 of 32.
    void SetText(const char16_t* text, int32_t colour, int32_t offsetX, int32_t offsetY, Font* font);
    // The width of the text sprite SetText would render for the text with that font; 0 when it
    // renders none.
    int32_t TextWidth(const char16_t* text, Font* font) const;
    void ClearText();
    void SetPosition(int32_t x, int32_t y, int32_t z);
    void SetAlpha(int32_t alpha);
    void BlendPositionTo(int32_t x, int32_t y, int32_t z, int32_t frames);
    // The BLEND line of a property at the current frame: blends towards the next SET or BLEND
    // line of the same property; nothing without one.
    void Blend(const IniEntry* line, int32_t property);
    // The next SET or BLEND line of the property after the current frame, or null.
    const ScriptKeyframe* FindBlendTarget(int32_t property) const;
    // Next keyframe: the first whose frame is after the current frame, or 0 when none is.
    void SeekKeyframe();
    void StepInterpolators();
    void ApplyToSprite();

    bool IsWidget() const;
    void SetObjectName(const char* name);
    void SetMouseScript(const char* name);
    void SetMouseFile(const char* name);

    char* label = nullptr;
    char* objectName = nullptr;  // never null
    char* mouseScript = nullptr;  // never null
    char* mouseFile = nullptr;  // never null
    int32_t value = 0;
    Font* font1 = nullptr;
    Font* font2 = nullptr;
    Sprite* sprite = nullptr;
    Sprite* textSprite = nullptr;
    std::u16string shownText;  // what textSprite shows, for whoever reads the page back
    int32_t textOffsetX = 0;
    int32_t textOffsetY = 0;
    SpriteLayer* layer = nullptr;
    int32_t frame = 0;
    int32_t nextKeyframe = 0;
    ScriptInterpolator x, y, z, zoom, alpha, rotate, phase;
    int32_t autoZ = 0;
    int32_t elementType = ScriptWord::SCRIPT;
    ScriptKeyframe* keyframes = nullptr;
    int32_t keyframeCount = 0;
    int32_t keyframeCapacity = 0;
    const IniSection* section = nullptr;  // the section of the lines, or none

    // Sections started from lines inside one tick run in that tick. For an actor started so,
    // its link in the screen's list of that tick's starts, which leads back through the actors
    // that started it: a section that comes up again would start itself again without end.
    uint32_t startTick = 0;
    int32_t startLink = -1;
    uint32_t holdTick = 0;  // the tick in which it waits for the next one to begin

private:
    void DropSprite(Sprite*& s);
    // A new text sprite in the font SetText chooses, or null.
    Sprite* RenderTextSprite(const char16_t* text, Font* font) const;
};
