// One running section: its sprite and text, its blended properties and how they reach the sprite.
#include <climits>
#include <cstring>

#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/cut_script.h"

#if VORN_LANDSCAPE
const int32_t kScriptTextWrap = 1000;
#else
const int32_t kScriptTextWrap = 210;
#endif

namespace {

// Keeps the low 32 bits, so a result wraps the way unsigned arithmetic does: 0x7FFFFFFF + 1
// becomes INT32_MIN instead of being undefined.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Saturates instead of wrapping: a step of 3,000,000,000 becomes INT32_MAX.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// The copy is made before the old text is freed, so text may be the field's own string; null
// becomes an empty string, so the field is never null after a call.
void Replace(char*& field, const char* text) {
    char* copy = MemoryManager::StrDup(text ? text : "");
    MemoryManager::Free(field);
    field = copy;
}

}  // namespace

// Values are 16.16 fixed point: Set(3) stores 196608, and zeroing framesLeft stops any blend in
// progress.
void ScriptInterpolator::Set(int32_t integer) {
    value = Wrap(static_cast<int64_t>(integer) * 65536);
    step = 0;
    framesLeft = 0;
}

// Only step and framesLeft change; value stays where it is, so callers Set the start first.
// Example: from 0 to 10 over 4 frames gives step 163840, 2.5 per frame.
void ScriptInterpolator::BlendTo(int32_t from, int32_t to, int32_t frames) {
    if (frames < 1) frames = 1;
    // In 64 bits: a distance of 32768 or more would overflow the 16.16 shift.
    step = Clamp32((static_cast<int64_t>(to) - from) * 65536 / frames);
    framesLeft = frames;
}

// Once framesLeft reaches 0 the value stays put; the last value is the start plus frames times
// step, so truncation can leave it short, e.g. 10 over 3 frames ends at 655359 instead of 655360.
void ScriptInterpolator::Step() {
    if (framesLeft == 0) return;
    --framesLeft;
    value = Wrap(static_cast<int64_t>(value) + step);
}

ScriptActor::ScriptActor(const char* sectionLabel, SpriteLayer* spriteLayer, Font* fontOne, IniFile* document,
                         Font* fontTwo)
    : font1(fontOne), font2(fontTwo), layer(spriteLayer) {
    Replace(label, sectionLabel);
    Replace(objectName, "");
    Replace(mouseScript, "");
    Replace(mouseFile, "");
    zoom.Set(1024);
    alpha.Set(32);
    BuildKeyframes(document);
}

ScriptActor::~ScriptActor() {
    MemoryManager::Free(label);
    MemoryManager::Free(objectName);
    MemoryManager::Free(mouseScript);
    MemoryManager::Free(mouseFile);
    DropSprite(sprite);
    DropSprite(textSprite);
    MemoryManager::Free(keyframes);
}

void ScriptActor::DropSprite(Sprite*& s) {
    if (!s) return;
    // A sprite is deleted through the layer only when it sits in this actor's layer; one that was
    // never added is deleted directly.
    if (layer && s->layer == static_cast<SpriteContainer*>(layer))
        layer->DeleteSprite(s);
    else
        delete s;
    s = nullptr;
}

void ScriptActor::SetObjectName(const char* name) { Replace(objectName, name); }
void ScriptActor::SetMouseScript(const char* name) { Replace(mouseScript, name); }
void ScriptActor::SetMouseFile(const char* name) { Replace(mouseFile, name); }

bool ScriptActor::IsWidget() const {
    return elementType == ScriptWord::BUTTON || elementType == ScriptWord::BUTTON2 ||
           elementType == ScriptWord::CHECK || elementType == ScriptWord::SLIDER ||
           elementType == ScriptWord::SLIDER2;
}

int32_t ScriptActor::SetSprite(const char* name) {
    DropSprite(sprite);
    Sprite* s = new Sprite();
    // On a failed load the old sprite is already gone, so the actor is left with none.
    if (!name || !s->Load(name, false)) {
        delete s;
        return 0;
    }
    sprite = s;
    if (layer) layer->AddSprite(s, 0, 0, 0, 0, 0, 0);
    return 1;
}

void ScriptActor::ClearText() {
    DropSprite(textSprite);
    shownText.clear();
}

Sprite* ScriptActor::RenderTextSprite(const char16_t* text, Font* font) const {
    const bool smallWidget = elementType == ScriptWord::SLIDER || elementType == ScriptWord::SLIDER2 ||
                             elementType == ScriptWord::CHECK;
    // Sliders and checks use the second font when there is one; otherwise the given font, then the
    // first.
    Font* use = (smallWidget && font2) ? font2 : font ? font : font1;
    if (!use || !text) return nullptr;
    return use->RenderText(text, kScriptTextWrap, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1);
}

// The width is measured by rendering the text once and discarding the sprite.
int32_t ScriptActor::TextWidth(const char16_t* text, Font* font) const {
    Sprite* s = RenderTextSprite(text, font);
    if (!s) return 0;
    const int32_t width = s->width;
    delete s;
    return width;
}

void ScriptActor::SetText(const char16_t* text, int32_t colour, int32_t offsetX, int32_t offsetY, Font* font) {
    DropSprite(textSprite);
    shownText.clear();
    // An offsetX of 999 keeps the previous offsets, and offsetY is then ignored as well.
    if (offsetX != 999) {
        textOffsetX = offsetX;
        textOffsetY = offsetY;
    }
    Sprite* s = RenderTextSprite(text, font);
    if (!s) return;
    // Any colour other than -1 or 0xFFFFFF only makes the text translucent at alpha 14; the colour
    // value is used just for this test.
    if (colour != -1 && colour != 0xFFFFFF) {
        s->flags |= SpriteFlags::ALPHA_LAYER;
        s->alpha = 14;
    }
    textSprite = s;
    shownText = text;
    if (layer) layer->AddSprite(s, 0, -100, 0, 0, 0, 0);
}

void ScriptActor::SetPosition(int32_t nx, int32_t ny, int32_t nz) {
    x.Set(nx);
    y.Set(ny);
    z.Set(nz);
}

void ScriptActor::SetAlpha(int32_t a) { alpha.Set(a); }

void ScriptActor::BlendPositionTo(int32_t tx, int32_t ty, int32_t tz, int32_t frames) {
    x.BlendTo(x.Integer(), tx, frames);
    y.BlendTo(y.Integer(), ty, frames);
    z.BlendTo(z.Integer(), tz, frames);
}

void ScriptActor::Blend(const IniEntry* line, int32_t property) {
    const ScriptKeyframe* target = FindBlendTarget(property);
    if (!target) return;
    // Frames left until the target keyframe; a target at or before the current frame gives 0 or
    // less, which BlendTo raises to 1.
    const int32_t n = Clamp32(static_cast<int64_t>(target->frame) - frame);
    const IniEntry* to = target->line;
    auto arg = [](const IniEntry* e, int32_t i) { return IniEntry::GetInt(e, 0, i); };
    switch (property) {
        case ScriptWord::POS:
            x.Set(arg(line, 2));
            y.Set(arg(line, 3));
            z.Set(arg(line, 4));
            BlendPositionTo(arg(to, 2), arg(to, 3), arg(to, 4), n);
            break;
        // Both ends are relative: the start is the current position plus this line's offsets, the
        // end is that start plus the target line's offsets. Example: at x 10, a line of +5 and a
        // target of +20 blend from 15 to 35.
        case ScriptWord::RELPOS: {
            const int32_t sx = Wrap(static_cast<int64_t>(x.Integer()) + arg(line, 2));
            const int32_t sy = Wrap(static_cast<int64_t>(y.Integer()) + arg(line, 3));
            const int32_t sz = Wrap(static_cast<int64_t>(z.Integer()) + arg(line, 4));
            x.Set(sx);
            y.Set(sy);
            z.Set(sz);
            BlendPositionTo(Wrap(static_cast<int64_t>(sx) + arg(to, 2)), Wrap(static_cast<int64_t>(sy) + arg(to, 3)),
                            Wrap(static_cast<int64_t>(sz) + arg(to, 4)), n);
            break;
        }
        case ScriptWord::ALPHA:
        case ScriptWord::ZOOM:
        case ScriptWord::ROTATE:
        case ScriptWord::PHASE: {
            ScriptInterpolator& p = property == ScriptWord::ALPHA  ? alpha
                                    : property == ScriptWord::ZOOM ? zoom
                                    : property == ScriptWord::ROTATE ? rotate
                                                                     : phase;
            // The start must be Set here because BlendTo only sets the step and frame count.
            p.Set(arg(line, 2));
            p.BlendTo(arg(line, 2), arg(to, 2), n);
            break;
        }
        default:
            break;
    }
}

void ScriptActor::StepInterpolators() {
    x.Step();
    y.Step();
    z.Step();
    zoom.Step();
    alpha.Step();
    rotate.Step();
    phase.Step();
}

void ScriptActor::ApplyToSprite() {
    if (!sprite) return;
    sprite->Animate();
    // Only the low 8 bits of alpha reach the sprite, so 256 shows as 0.
    sprite->SetAlpha(alpha.Integer() & 255);
    sprite->SetZoom(zoom.Integer());
    // Rotation gets the raw 16.16 value, not the integer part.
    sprite->SetRotation(rotate.value);
    // With autoZ the y position drives both depth and zoom, overriding the zoom set above: at y
    // 120 the zoom is 512 and z is 120.
    if (autoZ) {
        const int32_t depth = y.Integer();
        sprite->SetZoom(static_cast<int32_t>(static_cast<int64_t>(depth) * 1024 / 240));
        z.Set(depth);
    }
    sprite->SetPosition(x.Integer(), y.Integer(), z.Integer());
    // The text follows the sprite at its offset, always at depth 10000; an actor with no sprite
    // returns above, so its text is not moved.
    if (textSprite)
        textSprite->SetPosition(Wrap(static_cast<int64_t>(textOffsetX) + x.Integer()),
                                Wrap(static_cast<int64_t>(textOffsetY) + y.Integer()), 10000);
}
