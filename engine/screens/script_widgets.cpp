// Buttons, check boxes and sliders of a script: their values, the keyboard focus, pen and keys.
// A widget shows its value as its sprite's frame.
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/game_key.h"
#include "engine/screens/script_screen.h"

namespace {

bool IsButton(const ScriptActor* a) {
    return a->elementType == ScriptWord::BUTTON || a->elementType == ScriptWord::BUTTON2;
}

bool IsSlider(const ScriptActor* a) {
    return a->elementType == ScriptWord::SLIDER || a->elementType == ScriptWord::SLIDER2;
}

}  // namespace

// Counts a widget's frames by integer division of the bitmap height by the frame height (Stripes),
// so a height of 65 with Stripes 20 gives 3 and the partial frame is dropped. It returns 0 for a
// null actor or one with no sprite, data, bitmap or positive frame height.
int32_t ScriptScreen::WidgetFrameCount(const ScriptActor* actor) {
    const Sprite* s = actor ? actor->sprite : nullptr;
    if (!s || !s->data || !s->data->bitmap || s->data->Stripes <= 0) return 0;
    return s->data->bitmap->height / s->data->Stripes;
}

// Gives -1 when no element has the name. SetWidgetValue stores the number as given, while
// SetWidgetFrame stores the frame the sprite reports after SetFrame, so the two differ whenever
// SetFrame adjusts the number.
int32_t ScriptScreen::GetWidgetValue(const char* name) const {
    const ScriptActor* a = FindObject(name);
    return a ? a->value : -1;
}

void ScriptScreen::SetWidgetValue(const char* name, int32_t v) {
    ScriptActor* a = FindObject(name);
    if (!a || !a->sprite) return;
    a->sprite->SetFrame(v);
    a->value = v;
}

void ScriptScreen::SetWidgetFrame(const char* name, int32_t v) {
    ScriptActor* a = FindObject(name);
    if (!a || !a->sprite) return;
    a->sprite->SetFrame(v);
    a->value = a->sprite->frame;
}

// A miss, including a null actor or one without a sprite, returns -1 and changes nothing. Frame 0
// becomes 1 and any other frame becomes 0; the value is read back from the sprite.
int32_t ScriptScreen::ToggleCheck(ScriptActor* a, int32_t px, int32_t py) {
    if (!IsPointOnActor(a, px, py)) return -1;
    a->sprite->SetFrame(a->sprite->frame == 0 ? 1 : 0);
    a->value = a->sprite->frame;
    return a->value;
}

int32_t ScriptScreen::ToggleCheckAtPoint(const char* name, int32_t px, int32_t py) {
    return ToggleCheck(FindObject(name), px, py);
}

// Maps the pen's offset from the box's left edge onto the frames in 64-bit arithmetic. For left
// 10, width 40, 4 frames and px 30: 20*4/40 = 2. The right edge is part of the box, so px 50 gives
// 4, which is clamped to 3.
int32_t ScriptScreen::SetSliderAt(ScriptActor* a, int32_t px, int32_t py) {
    HitBox box;
    if (!IsPointOnActor(a, px, py) || !ActorHitBox(a, box)) return -1;
    const int32_t frames = WidgetFrameCount(a);
    int64_t position = 0;
    // A sprite without width has one position, like one without frames.
    if (frames > 0 && box.width > 0) position = (px - box.left) * frames / box.width;
    // The upper clamp comes first, so that with no frames (frames - 1 is -1) the lower clamp still
    // leaves position 0.
    if (position > frames - 1) position = frames - 1;
    if (position < 0) position = 0;
    a->sprite->SetFrame(static_cast<int32_t>(position));
    a->value = static_cast<int32_t>(position);
    return a->value;
}

int32_t ScriptScreen::SetSliderFromPoint(const char* name, int32_t px, int32_t py) {
    return SetSliderAt(FindObject(name), px, py);
}

// Points 2 pixels left of the right end of the current frame's band and 3 below the top. For left
// 10, width 40, 4 frames and frame 2: 10 + 10*3 - 2 = 38, and SetSliderAt at 38 gives 28*4/40 = 2
// again. Without a hit box or frames, the outputs are left untouched.
void ScriptScreen::GetSliderValuePoint(const char* name, int32_t* outX, int32_t* outY) const {
    const ScriptActor* a = FindObject(name);
    HitBox box;
    if (!ActorHitBox(a, box)) return;
    const int32_t frames = WidgetFrameCount(a);
    if (frames <= 0) return;
    if (outX) *outX = static_cast<int32_t>(box.left + (box.width / frames) * (a->sprite->frame + 1) - 2);
    if (outY) *outY = static_cast<int32_t>(box.top + 3);
}

Sprite* ScriptScreen::FocusSpriteFor(int32_t elementType) const {
    switch (elementType) {
        case ScriptWord::BUTTON:
            return focusSpriteButton;
        case ScriptWord::BUTTON2:
            return focusSpriteButton2;
        case ScriptWord::CHECK:
            return focusSpriteCheck;
        case ScriptWord::SLIDER:
            return focusSpriteSlider;
        case ScriptWord::SLIDER2:
            return focusSpriteSlider2;
        default:
            return nullptr;
    }
}

// The sprite is only taken out when its holder is a SpriteLayer.
void ScriptScreen::TakeOutOfLayer(Sprite* s) {
    if (!s || !s->layer) return;
    if (SpriteLayer* holder = dynamic_cast<SpriteLayer*>(s->layer)) holder->RemoveSprite(s);
}

// Each sprite leaves its layer before it is deleted, so no layer keeps a pointer to freed memory.
// shownFocusSprite is always one of these five, hence it is cleared too.
void ScriptScreen::DeleteFocusSprites() {
    for (Sprite** s : {&focusSpriteButton, &focusSpriteButton2, &focusSpriteCheck, &focusSpriteSlider,
                       &focusSpriteSlider2}) {
        TakeOutOfLayer(*s);
        delete *s;
        *s = nullptr;
    }
    // The focused element stays focused: the screen above reads focusIndex after a KILLFOCUS.
    shownFocusSprite = nullptr;
}

// Focus needs all five focus sprites. Without them the focus is dropped and 0 is returned, the
// same as for an index that is out of range, not a widget or without a sprite. That 0 is what lets
// FocusNext and FocusPrevious skip an element.
int32_t ScriptScreen::SetFocus(int32_t index) {
    if (!focusSpriteButton || !focusSpriteButton2 || !focusSpriteCheck || !focusSpriteSlider ||
        !focusSpriteSlider2) {
        TakeOutOfLayer(shownFocusSprite);
        shownFocusSprite = nullptr;
        focusIndex = -1;
        return 0;
    }
    if (index < 0 || index >= actors.Count() || !actors[index]->IsWidget() || !actors[index]->sprite) {
        HideFocus();
        return 0;
    }
    TakeOutOfLayer(shownFocusSprite);
    focusIndex = index;
    const Sprite* target = actors[index]->sprite;
    shownFocusSprite = FocusSpriteFor(actors[index]->elementType);
    // Without a layer the index is still taken but no focus sprite is shown. Depth 1000 keeps the
    // focus sprite above the element.
    if (scriptLayer) scriptLayer->AddSprite(shownFocusSprite, target->x, target->y, 1000, 0, 0, 0);
    return 1;
}

void ScriptScreen::HideFocus() {
    if (focusIndex == -1) return;
    focusIndex = -1;
    TakeOutOfLayer(shownFocusSprite);
    shownFocusSprite = nullptr;
}

// -1 means no element has the name, and the focus is already hidden by then.
int32_t ScriptScreen::FocusObject(const char* name) {
    HideFocus();
    int32_t index = FindObjectIndex(name);
    if (index < 0) return -1;
    return SetFocus(index);
}

// With no focus or focus on index 0, the scan starts at 1 and does not wrap. Otherwise it scans
// after the focus to the end, then from 0 up to the focus itself. For widgets at 1 and 3 among
// five actors with focus 3, it tries 4, 0, 1 and focuses 1. A scan that finds nothing leaves no
// focus, because each refusal hides it.
void ScriptScreen::FocusNext() {
    const int32_t last = actors.Count() - 1;
    const int32_t from = focusIndex;
    if (from <= 0) {
        for (int32_t i = 1; i <= last; ++i)
            if (SetFocus(i)) return;
        return;
    }
    for (int32_t i = from + 1; i <= last; ++i)
        if (SetFocus(i)) return;
    for (int32_t i = 0; i <= from; ++i)
        if (SetFocus(i)) return;
}

// Scans down from just before the focus, then from the last element down to 0. With no focus it
// therefore starts at the last element.
void ScriptScreen::FocusPrevious() {
    const int32_t last = actors.Count() - 1;
    const int32_t from = focusIndex;
    if (from >= 0) {
        for (int32_t i = from - 1; i >= 0; --i)
            if (SetFocus(i)) return;
    }
    for (int32_t i = last; i >= 0; --i)
        if (SetFocus(i)) return;
}

// A press needs input enabled and a move needs a pressed button. A lift is always handled, so a
// press made before input was turned off is still released.
int32_t ScriptScreen::OnPointer(int32_t type, int32_t px, int32_t py) {
    if (type == kPointerDown) {
        if (inputEnabled) PenDown(px, py);
    } else if (type == kPointerMove) {
        if (penOnButton) PenMove(px, py);
    } else if (type == kPointerUp) {
        PenUp(px, py);
    }
    return 1;
}

// Hit tests use each element's own rectangle.
void ScriptScreen::PenDown(int32_t px, int32_t py) {
    // Takes the first button under the pen; without one, it takes the last element under the pen.
    // For a check box at 0, a button at 2 and a slider at 3, all hit, it takes 2; without the
    // button it takes 3. Other element types under the pen change nothing.
    int32_t taken = -1;
    for (int32_t i = 0; i < actors.Count(); ++i) {
        if (!IsPointOnActor(actors[i], px, py)) continue;
        taken = i;
        if (IsButton(actors[i])) break;
    }
    if (taken < 0) return;
    ScriptActor* a = actors[taken];
    if (IsButton(a)) {
        a->sprite->SetFrame(1);
        a->value = a->sprite->frame;
        SetFocus(taken);
        penOnButton = 1;
    } else if (a->elementType == ScriptWord::CHECK) {
        ToggleCheck(a, px, py);
        SetFocus(taken);
    } else if (IsSlider(a)) {
        SetSliderAt(a, px, py);
        SetFocus(taken);
    }
}

// Only a BUTTON-type element showing frame 1 counts as pressed here. Finding none ends the move
// tracking.
void ScriptScreen::PenMove(int32_t px, int32_t py) {
    ScriptActor* pressed = nullptr;
    for (int32_t i = 0; i < actors.Count() && !pressed; ++i) {
        ScriptActor* a = actors[i];
        if (a->elementType == ScriptWord::BUTTON && a->sprite && a->sprite->frame == 1) pressed = a;
    }
    if (!pressed) {
        penOnButton = 0;
        return;
    }
    if (!IsPointOnActor(pressed, px, py)) {
        // The press is shown as given up; its value stays until a pen is lifted over it.
        pressed->sprite->SetFrame(0);
        penOnButton = 0;
    }
}

// A pen lifted over a button releases it and never presses it.
void ScriptScreen::PenUp(int32_t px, int32_t py) {
    // Every button under the pen that still shows a press or holds a value goes back to frame 0.
    // Buttons already at frame 0 and value 0 are skipped, so penOnButton is only cleared when
    // something was released.
    bool released = false;
    for (int32_t i = 0; i < actors.Count(); ++i) {
        ScriptActor* a = actors[i];
        if (!IsButton(a) || !IsPointOnActor(a, px, py)) continue;
        if (a->sprite->frame == 0 && a->value == 0) continue;
        a->sprite->SetFrame(0);
        a->value = a->sprite->frame;
        released = true;
    }
    if (released) penOnButton = 0;
}

int32_t ScriptScreen::OnKey(int32_t type, int32_t gameKey, int32_t) {
    // Down and Up move the focus even when nothing is focused. The other keys need a valid focused
    // element with a sprite.
    if (type != kKeyDown || !inputEnabled) return 1;
    if (gameKey == kGameKeyDown) {
        FocusNext();
        return 1;
    }
    if (gameKey == kGameKeyUp) {
        FocusPrevious();
        return 1;
    }
    if (focusIndex < 0 || focusIndex >= actors.Count()) return 1;
    ScriptActor* a = actors[focusIndex];
    if (!a->sprite) return 1;
    if (gameKey == kGameKeyReturn && a->elementType == ScriptWord::CHECK) {
        // The focused element itself, not the first one bearing its name.
        if (a->value >= 0) {
            // Turns 0 into 1 and 1 into 0, storing the result as given.
            const int32_t v = 1 - a->value;
            a->sprite->SetFrame(v);
            a->value = v;
        }
    } else if (gameKey == kGameKeyLeft && IsSlider(a)) {
        // Steps a slider one frame, kept within 0 to the frame count minus 1, with the value read
        // back from the sprite.
        if (a->value > 0) {
            a->sprite->SetFrame(a->value - 1);
            a->value = a->sprite->frame;
        }
    } else if (gameKey == kGameKeyRight && IsSlider(a)) {
        if (a->value < WidgetFrameCount(a) - 1) {
            a->sprite->SetFrame(a->value + 1);
            a->value = a->sprite->frame;
        }
    }
    return 1;
}
