// A screen that runs .cut scripts: it loads a script document, keeps the running sections
// (actors), runs them once per update and turns pen and keys into the behaviour of the script's
// buttons, check boxes and sliders, with a keyboard focus shown by a focus sprite. The code of a
// derived screen meets its scripts only by names: section labels it starts, events the scripts
// post with SET EVENT, and the element names given by SET SPRITE and the widget lines.
#pragma once

#include <cstdint>

#include "engine/core/ini_file.h"
#include "engine/core/ptr_array.h"
#include "engine/screens/cut_script.h"
#include "engine/screens/screen.h"

class Font;
class SoundManager;
class Sprite;
class SpriteLayer;

// Deletes every actor of an owning list and frees its storage.
void ClearActorList(PtrArray<ScriptActor>& list);

// Frees a string of the memory manager held in a PtrArray.
struct FreeScriptString {
    void operator()(char* s) const { MemoryManager::Free(s); }
};

class ScriptScreen : public Screen {
public:
    // What one script may hold at once. A page runs a few dozen sections of a few lines each,
    // rarely one section twice at a time, and leaves a handful of events pending; a script whose
    // sections keep starting sections (one that starts itself) would otherwise grow without end
    // and slow every tick with it. A start past the first two limits is refused (OnScriptFault;
    // an actor without lines counts as one line); past the third the oldest pending event goes.
    static constexpr int32_t kMaxActorsOfASection = 64;
    static constexpr int32_t kMaxActorLines = 32768;
    static constexpr int32_t kMaxEvents = 256;
    // Why a script cannot run as written.
    enum class ScriptFault {
        kUnreadable,  // its file cannot be read
        kNoStart,     // it holds no MAIN section: nothing of it can run
        kRunaway,     // its sections would start more sections, or hold more lines, than the
                      // limits (the start is refused)
    };

    ScriptScreen(FrameSurface* display, const char* name);
    ~ScriptScreen() override;

    void Leave() override;
    // The script tick.
    void Update() override;
    // 4 down, 3 move, 5 up; returns 1.
    int32_t OnPointer(int32_t type, int32_t x, int32_t y) override;
    // Key downs move the focus, toggle a focused check box and step a focused slider; returns 1.
    int32_t OnKey(int32_t type, int32_t gameKey, int32_t virtualKey) override;

    // Replaces the script: everything of the old one (actors, the layer's sprites, the focus
    // sprites, pending events on success) goes, then the section "MAIN" starts. No path means
    // "test.cut". 0 when the file cannot be read; nothing runs until the next load then.
    int32_t LoadScriptW(const char16_t* path);
    int32_t LoadScript(const char* path);
    // 1 when the loaded script's path is exactly this name.
    int32_t IsScriptFile(const char* name) const;

    // Appends an actor for the section (one without lines when no section has the label).
    void StartScript(const char* label);
    // Deletes the first actor of that label, case ignored.
    void StopScript(const char* label);
    void DeleteActorAt(int32_t index);
    // 1 when an event of exactly this name is pending; that event is taken.
    int32_t TakeEvent(const char* name);
    void PostEvent(const char* name);
    void ClearEvents();
    void RemoveEventAt(int32_t index);
    // Loads the description of every SET SPRITE line into the sprite cache.
    void PreloadScriptSprites();

    // Elements by name (compared exactly) or position.
    ScriptActor* FindObject(const char* name) const;
    int32_t FindObjectIndex(const char* name) const;
    int32_t IsPointOnObject(const char* name, int32_t x, int32_t y) const;
    // The element under the point with the largest depth (at least -1); a later one wins a tie.
    ScriptActor* ActorAtPoint(int32_t x, int32_t y) const;
    // Renders the text into the named element, keeping its text offsets.
    void SetObjectText(const char* name, const char* text, int32_t colour, Font* font);
    int32_t RunMouseFile(int32_t x, int32_t y);
    int32_t RunMouseScript(int32_t x, int32_t y);

    // Widgets.
    int32_t GetWidgetValue(const char* name) const;
    void SetWidgetValue(const char* name, int32_t value);
    void SetWidgetFrame(const char* name, int32_t value);
    int32_t ToggleCheckAtPoint(const char* name, int32_t x, int32_t y);
    int32_t SetSliderFromPoint(const char* name, int32_t x, int32_t y);
    // A point inside the slider that stands for its current position.
    void GetSliderValuePoint(const char* name, int32_t* x, int32_t* y) const;
    void GetSliderValuePoint2(const char* name, int32_t* x, int32_t* y) const { GetSliderValuePoint(name, x, y); }

    // Focus.
    int32_t SetFocus(int32_t index);
    void HideFocus();
    int32_t FocusObject(const char* name);
    void FocusNext();
    void FocusPrevious();
    // Deletes the five focus sprites; the focused element keeps the focus, unseen.
    void DeleteFocusSprites();

    // Where an element is hit: from its position, moved back by half its frame size when its
    // sprite grabs at a centre, over its frame size with both edges included (zoom is not
    // applied). False without sprite.
    struct HitBox {
        int64_t left, top, width, height;
    };
    static bool ActorHitBox(const ScriptActor* actor, HitBox& out);
    static bool IsPointOnActor(const ScriptActor* actor, int32_t x, int32_t y);
    // Frames of a widget's sprite: image height / frame height, 0 without frame height.
    static int32_t WidgetFrameCount(const ScriptActor* actor);

    IniFile scriptDocument;
    SpriteLayer* scriptLayer = nullptr;  // set by the derived screen
    PtrArray<ScriptActor> actors{true};
    SoundManager* scriptSoundManager = nullptr;  // none: SOUND and MUSIC lines are ignored
    Font* fontLarge = nullptr;
    Font* fontSmall = nullptr;
    char* scriptFileName = nullptr;  // never null
    PtrArray<char, FreeScriptString> events{true};
    Sprite* shownFocusSprite = nullptr;
    Sprite* focusSpriteButton = nullptr;
    Sprite* focusSpriteButton2 = nullptr;
    Sprite* focusSpriteCheck = nullptr;
    Sprite* focusSpriteSlider = nullptr;
    Sprite* focusSpriteSlider2 = nullptr;
    int32_t focusIndex = -1;
    int32_t lastFocusIndex = -1;
    int32_t scriptRunning = 0;
    int32_t inputEnabled = 0;
    int32_t penOnButton = 0;

protected:
    // Called when a script load has emptied the script layer, so a derived screen forgets the
    // sprites of its own that were there.
    virtual void OnScriptLayerCleared() {}
    // Called with the script's path when it cannot run as written. The script goes on as
    // without the call.
    virtual void OnScriptFault(ScriptFault /*fault*/, const char16_t* /*path*/) {}

private:
    enum LineResult { kLineDone, kActorEnded, kActorStops, kTickEnds };

    // Runs the next line of the running actor.
    LineResult RunLine(ScriptActor* actor);
    LineResult RunSet(ScriptActor* actor, const ScriptKeyframe& k);
    LineResult RunStart(ScriptActor* actor, const ScriptKeyframe& k);
    LineResult RunEnd(ScriptActor* actor, const ScriptKeyframe& k);
    void Jump(ScriptActor* actor, int32_t frame);
    void ChainStart(const ScriptActor* by, ScriptActor* actor);
    // Whether one more actor of the section fits the limits.
    bool RoomForSection(const char* label) const;

    Sprite* FocusSpriteFor(int32_t elementType) const;
    void TakeOutOfLayer(Sprite* sprite);
    void PenDown(int32_t x, int32_t y);
    void PenMove(int32_t x, int32_t y);
    void PenUp(int32_t x, int32_t y);
    int32_t ToggleCheck(ScriptActor* actor, int32_t x, int32_t y);
    int32_t SetSliderAt(ScriptActor* actor, int32_t x, int32_t y);

    // One start inside the tick: the section started and the link of the start before it in
    // the chain (-1 at the chain's head). Emptied when a tick begins.
    struct StartLink {
        const IniSection* section;
        int32_t previous;
    };
    StartLink* startLinks_ = nullptr;
    int32_t startLinkCount_ = 0;
    int32_t startLinkCapacity_ = 0;

    uint32_t tickNumber_ = 0;
    int32_t runningIndex_ = -1;  // index of the actor whose lines run, -1 outside the tick
    bool runningEnded_ = false;  // the running actor was deleted by its own line
};
