// Reads bytes as a .cut script. First as a document: every section's lines must come out of the
// keyframe builder complete and in frame order, and the blend and jump searches must answer
// within the section. Then it runs on a script screen for a number of updates with pen, keys,
// focus moves, event takes and taps in between, picked by the input's own bytes; the same bytes
// are every .cut file, so START FILE and mouse files load the script again from inside the tick.
// Beyond the sanitizers (and libFuzzer's timeout, which a tick that never ends would hit) it
// checks the screen's bookkeeping after every step: the focus index is valid and its sprite
// shown, and the layer holds exactly the sprites of the actors and the shown focus sprite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/script_screen.h"
#include "fuzz/cut_script_fuzz_support.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckKeyframes(IniFile& doc) {
    for (int32_t s = 0; s < doc.SectionCount(); ++s) {
        IniSection* section = doc.SectionAt(s);
        if (!section->name) continue;
        ScriptActor actor(section->name, nullptr, nullptr, &doc, nullptr);
        int32_t lines = 0;
        for (int32_t b = 0; b < section->blocks.Count(); ++b) lines += section->blocks[b]->entries.Count();
        Check(actor.keyframeCount == lines);
        for (int32_t i = 0; i < actor.keyframeCount; ++i) {
            const ScriptKeyframe& k = actor.keyframes[i];
            Check(k.line != nullptr);
            Check(k.frame == ParseFrameKey(k.line->key));
            if (i > 0) {
                const ScriptKeyframe& before = actor.keyframes[i - 1];
                Check(before.frame < k.frame || (before.frame == k.frame && before.order < k.order));
            }
        }
        for (int32_t i = 0; i < actor.keyframeCount && i < 64; ++i) {
            actor.frame = actor.keyframes[i].frame;
            actor.nextKeyframe = i;
            for (int32_t p : {ScriptWord::POS, ScriptWord::ALPHA, ScriptWord::RELPOS, ScriptWord::ZOOM}) {
                const ScriptKeyframe* t = actor.FindBlendTarget(p);
                if (t) Check(t > &actor.keyframes[i] && t->frame > actor.frame && t->subcommand == p);
            }
            actor.SeekKeyframe();
            const int32_t n = actor.nextKeyframe;
            Check(n >= 0 && n < (actor.keyframeCount > 0 ? actor.keyframeCount : 1));
            if (n > 0) Check(actor.keyframes[n].frame > actor.frame && actor.keyframes[n - 1].frame <= actor.frame);
        }
    }
}

void CheckScreen(ScriptScreen& screen, SpriteLayer* layer) {
    Check(screen.focusIndex >= -1 && screen.focusIndex < screen.actors.Count());
    // A shown focus sprite marks the focused element; after KILLFOCUS the element keeps the
    // focus without one.
    if (screen.shownFocusSprite) Check(screen.focusIndex >= 0 && screen.shownFocusSprite->layer == layer);
    std::set<const Sprite*> owned;
    for (int32_t i = 0; i < screen.actors.Count(); ++i) {
        const ScriptActor* a = screen.actors[i];
        Check(a->nextKeyframe >= 0 && a->nextKeyframe <= a->keyframeCount);
        for (const Sprite* s : {a->sprite, a->textSprite}) {
            if (!s) continue;
            Check(s->layer == layer);
            Check(owned.insert(s).second);
        }
    }
    if (screen.shownFocusSprite && screen.shownFocusSprite->layer) Check(owned.insert(screen.shownFocusSprite).second);
    Check(static_cast<int32_t>(owned.size()) == layer->sprites.Count());
    for (int32_t i = 0; i < layer->sprites.Count(); ++i) Check(owned.count(layer->sprites[i]) == 1);
}

void GiveFocusSprites(ScriptScreen& screen) {
    for (Sprite** s : {&screen.focusSpriteButton, &screen.focusSpriteButton2, &screen.focusSpriteCheck,
                       &screen.focusSpriteSlider, &screen.focusSpriteSlider2}) {
        if (*s) continue;
        *s = new Sprite();
        (*s)->Load("box.spr", true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cut_fuzz::StartEngine();
    cut_fuzz::SetScript(data, size);
    cut_fuzz::CloseRequests = 0;
    static Font* font = [] {
        Font* f = new Font();
        f->Load(u"f", 0);
        return f;
    }();

    {
        IniFile doc;
        doc.SetKeywordTable(ScriptKeywords());
        doc.Parse(reinterpret_cast<const char*>(data), size);
        CheckKeyframes(doc);
    }

    ScriptScreen screen(nullptr, "fuzz");
    View* view = screen.CreateFullView();
    SpriteLayer* layer = new SpriteLayer();
    view->AddLayer(layer, 100);
    screen.scriptLayer = layer;
    screen.fontLarge = font;
    screen.fontSmall = font;
    Check(screen.LoadScript("fuzz.cut") == 1);

    for (int32_t step = 0; step < 48; ++step) {
        // A script may start sections faster than they end; past this the run shows nothing new.
        if (screen.actors.Count() > 256) break;
        if (!screen.focusSpriteButton) GiveFocusSprites(screen);
        screen.Update();
        CheckScreen(screen, layer);
        const uint8_t b = size ? data[(static_cast<size_t>(step) * 31) % size] : 0;
        const int32_t x = (b * 7) % 80 - 8, y = (b * 13) % 80 - 8;
        switch (b % 10) {
            case 0: screen.OnPointer(Screen::kPointerDown, x, y); break;
            case 1: screen.OnPointer(Screen::kPointerMove, x, y); break;
            case 2: screen.OnPointer(Screen::kPointerUp, x, y); break;
            case 3: screen.OnKey(Screen::kKeyDown, (b >> 4) % 7, 0); break;
            case 4: screen.FocusNext(); break;
            case 5: screen.FocusPrevious(); break;
            case 6:
                if (screen.events.Count() > 0) Check(screen.TakeEvent(screen.events[0]) == 1);
                break;
            case 7: screen.RunMouseScript(x, y); break;
            case 8: screen.RunMouseFile(x, y); break;
            default:
                if (screen.actors.Count() > 0) {
                    const ScriptActor* a = screen.actors[b % screen.actors.Count()];
                    char name[64];
                    std::snprintf(name, sizeof name, "%s", a->objectName);
                    screen.SetObjectText(name, "A B", b & 1 ? -1 : 255, nullptr);
                    int32_t px = 0, py = 0;
                    screen.GetSliderValuePoint(name, &px, &py);
                    screen.SetSliderFromPoint(name, px, py);
                    screen.FocusObject(name);
                }
                break;
        }
        CheckScreen(screen, layer);
    }
    return 0;
}
