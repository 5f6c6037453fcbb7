// The script screen's life cycle, script loading, the tick, events and elements by name.
#include "engine/screens/script_screen.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/ascii_case.h"
#include "engine/core/scoped_block.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"

namespace {

// Null compares as empty, so a null name matches an empty one.
bool Equal(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// A narrow copy, each character cut to its low byte.
char* NarrowCopy(const char16_t* wide) {
    size_t n = 0;
    while (wide[n]) ++n;
    char* out = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(n + 1)));
    WideToNarrow(wide, out);
    return out;
}

}  // namespace

void ClearActorList(PtrArray<ScriptActor>& list) { list.Clear(); }

ScriptScreen::ScriptScreen(FrameSurface* d, const char* screenName) : Screen(d, screenName) {
    // Starts as an empty string so IsScriptFile and the sprite retry in RunSet can read it before
    // any script is loaded.
    scriptFileName = MemoryManager::StrDup("");
}

ScriptScreen::~ScriptScreen() {
    ClearActorList(actors);
    ClearEvents();
    // Focus sprites out of a layer are the screen's; a shown one goes with its layer.
    for (Sprite** s : {&focusSpriteButton, &focusSpriteButton2, &focusSpriteCheck, &focusSpriteSlider,
                       &focusSpriteSlider2}) {
        if (*s && !(*s)->layer) delete *s;
        *s = nullptr;
    }
    shownFocusSprite = nullptr;
    MemoryManager::Free(scriptFileName);
    // startLinks_ is the chain buffer that ChainStart grows and Update empties each tick.
    MemoryManager::Free(startLinks_);
}

void ScriptScreen::Leave() {
    // Leaving drops all actors and events but keeps the loaded document and file name.
    ClearActorList(actors);
    ClearEvents();
}

int32_t ScriptScreen::LoadScript(const char* path) {
    if (!path) return LoadScriptW(nullptr);
    ScopedBlock wide(NarrowToWideAlloc(path));
    return LoadScriptW(wide.Get());
}

int32_t ScriptScreen::LoadScriptW(const char16_t* path) {
    scriptRunning = 0;
    // Input stays off until the new script turns it on with INPUTON.
    inputEnabled = 0;
    DeleteFocusSprites();
    lastFocusIndex = -1;
    focusIndex = -1;
    scriptRunning = 1;
    penOnButton = 0;
    // The path may live in the script about to go (a mouse file, a START FILE line).
    ScopedBlock copy(MemoryManager::WcsDup(path ? path : u"test.cut"));
    // Actors are dropped before the layer is cleared, while their sprites still sit in the layer
    // they remove them from.
    ClearActorList(actors);
    if (scriptLayer) scriptLayer->Clear();
    OnScriptLayerCleared();
    scriptDocument.Reset();
    scriptDocument.SetKeywordTable(ScriptKeywords());
    // On a failed load the old document and actors are already gone, so the screen is left with no
    // actors.
    if (!scriptDocument.Load(copy.Get())) {
        OnScriptFault(ScriptFault::kUnreadable, copy.Get());
        return 0;
    }
    // A missing MAIN section is reported, but loading still goes on.
    if (!scriptDocument.FindSection("MAIN")) OnScriptFault(ScriptFault::kNoStart, copy.Get());
    char* narrow = NarrowCopy(copy.Get());
    // The wide copy is freed only after the narrow file name has been made from it.
    copy.Reset();
    MemoryManager::Free(scriptFileName);
    scriptFileName = narrow;
    // Events left by the previous script are dropped before MAIN starts.
    ClearEvents();
    StartScript("MAIN");
    PreloadScriptSprites();
    return 1;
}

// An exact, case-sensitive comparison with the narrow copy of the loaded path.
int32_t ScriptScreen::IsScriptFile(const char* name) const { return name && std::strcmp(scriptFileName, name) == 0; }

void ScriptScreen::StartScript(const char* label) {
    // A section that would pass either limit is reported as a runaway and not started.
    if (!RoomForSection(label)) {
        ScopedBlock path(NarrowToWideAlloc(scriptFileName));
        OnScriptFault(ScriptFault::kRunaway, path.Get());
        return;
    }
    ScriptActor* actor = new ScriptActor(label, scriptLayer, fontLarge, &scriptDocument, fontSmall);
    // Only a start made while an actor runs in the tick, and has not just ended, is chained; a
    // start from outside the tick, such as a mouse script, is not.
    if (actor->section && runningIndex_ >= 0 && runningIndex_ < actors.Count() && !runningEnded_)
        ChainStart(actors[runningIndex_], actor);
    actors.Add(actor);
}

bool ScriptScreen::RoomForSection(const char* label) const {
    const IniSection* section = label ? scriptDocument.FindSection(label) : nullptr;
    // Lines are counted over the section's blocks; a missing or empty section still counts as one
    // line, as does each actor with no keyframes.
    int64_t lines = 0;
    if (section)
        for (int32_t b = 0; b < section->blocks.Count(); ++b) lines += section->blocks[b]->entries.Count();
    lines = std::max<int64_t>(lines, 1);
    int32_t ofSection = 0;
    for (int32_t i = 0; i < actors.Count(); ++i) {
        lines += std::max(actors[i]->keyframeCount, 1);
        if (section && actors[i]->section == section) ++ofSection;
    }
    // Example: with kMaxActorsOfASection actors of this section already present, another is
    // refused whatever the line count.
    return ofSection < kMaxActorsOfASection && lines <= kMaxActorLines;
}

// A section started inside the tick runs its first frame in the same tick. When a chain of such
// starts comes back to a section it already passed, the new actor would do what that one did,
// start the same sections again and never let the tick end: it waits for the next tick instead.
void ScriptScreen::ChainStart(const ScriptActor* by, ScriptActor* actor) {
    // A starter's link counts only in the tick it was made, since Update resets startLinkCount_
    // each tick; an older starter begins a new chain.
    const int32_t previous = by->startTick == tickNumber_ ? by->startLink : -1;
    // Walks back through the sections whose starts led to this one in this tick.
    for (int32_t i = previous; i >= 0; i = startLinks_[i].previous) {
        if (startLinks_[i].section == actor->section) {
            // holdTick makes Update skip this actor for the rest of the tick; its first lines run
            // next tick.
            actor->holdTick = tickNumber_;
            return;
        }
    }
    if (startLinkCount_ == startLinkCapacity_) {
        // Grows by half plus 16: capacities 16, 40, 76 and so on.
        const int64_t capacity = startLinkCapacity_ + startLinkCapacity_ / 2 + 16;
        const int64_t bytes = capacity * static_cast<int64_t>(sizeof(StartLink));
        startLinks_ = static_cast<StartLink*>(
            MemoryManager::Realloc(startLinks_, bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes)));
        startLinkCapacity_ = static_cast<int32_t>(capacity);
    }
    // Each link holds the section and the index of the link that started it, forming a chain back
    // to the tick's first start.
    startLinks_[startLinkCount_] = {actor->section, previous};
    actor->startLink = startLinkCount_++;
    actor->startTick = tickNumber_;
}

void ScriptScreen::StopScript(const char* label) {
    for (int32_t i = 0; i < actors.Count(); ++i) {
        // Only the first actor whose label matches, ignoring case, is stopped.
        if (actors[i]->label && EqualIgnoringCase(actors[i]->label, label ? label : "")) {
            DeleteActorAt(i);
            return;
        }
    }
}

void ScriptScreen::DeleteActorAt(int32_t index) {
    if (index < 0 || index >= actors.Count()) return;
    // Inside the tick every remaining actor still runs exactly once.
    if (runningIndex_ >= 0) {
        if (index < runningIndex_)
            --runningIndex_;
        else if (index == runningIndex_)
            runningEnded_ = true;
    }
    // The focus stays with its element.
    if (index == focusIndex)
        HideFocus();
    else if (index < focusIndex)
        --focusIndex;
    actors.RemoveAt(index);
}

void ScriptScreen::PostEvent(const char* name) {
    // Events nobody takes would pile up without end in a script that posts them in a loop.
    if (events.Count() >= kMaxEvents) RemoveEventAt(0);
    events.Add(MemoryManager::StrDup(name ? name : ""));
}

int32_t ScriptScreen::TakeEvent(const char* name) {
    for (int32_t i = 0; i < events.Count(); ++i) {
        // The oldest matching event is consumed, so one posted event satisfies only one TakeEvent.
        if (Equal(events[i], name)) {
            RemoveEventAt(i);
            return 1;
        }
    }
    return 0;
}

void ScriptScreen::RemoveEventAt(int32_t index) { events.RemoveAt(index); }

void ScriptScreen::ClearEvents() { events.Clear(); }

void ScriptScreen::PreloadScriptSprites() {
    for (int32_t s = 0; s < scriptDocument.SectionCount(); ++s) {
        IniSection* section = scriptDocument.SectionAt(s);
        for (int32_t b = 0; b < section->blocks.Count(); ++b) {
            IniBlock* block = section->blocks[b];
            for (int32_t e = 0; e < block->entries.Count(); ++e) {
                IniEntry* line = block->entries[e];
                // Only SET SPRITE lines are preloaded; sprites named by widget lines are not.
                if (line->GetInt(0, 0) != ScriptWord::SET || line->GetInt(0, 1) != ScriptWord::SPRITE) continue;
                const char* file = line->GetString(nullptr, 2);
                if (!file) continue;
                ScopedBlock wide(NarrowToWideAlloc(file));
                PreloadSprite(wide.Get());
            }
        }
    }
}

void ScriptScreen::Update() {
    if (!scriptRunning) return;
    ++tickNumber_;
    // Start chains are kept only within one tick.
    startLinkCount_ = 0;
    for (runningIndex_ = 0; runningIndex_ < actors.Count();) {
        ScriptActor* actor = actors[runningIndex_];
        runningEnded_ = false;
        // An actor held back by ChainStart sits out this tick entirely, without advancing its
        // frame.
        if (actor->holdTick == tickNumber_) {
            ++runningIndex_;
            continue;
        }
        LineResult result = kLineDone;
        // Every line keyed to the current frame runs in order; a GOTO moves frame and
        // nextKeyframe, so the loop carries on at the jump target.
        while (actor->nextKeyframe >= 0 && actor->nextKeyframe < actor->keyframeCount &&
               actor->keyframes[actor->nextKeyframe].frame == actor->frame) {
            result = RunLine(actor);
            if (result != kLineDone) break;
        }
        if (result == kTickEnds) {
            // A script load or quit ended the tick: the remaining actors neither run nor step
            // their interpolators in it.
            runningIndex_ = -1;
            return;
        }
        if (runningEnded_) continue;  // the next actor moved into its place
        // The increment is done unsigned so the frame wraps instead of overflowing.
        actor->frame = static_cast<int32_t>(static_cast<uint32_t>(actor->frame) + 1u);
        ++runningIndex_;
    }
    runningIndex_ = -1;
    // Interpolators step only after every actor ran its lines, so a blend started this tick moves
    // one step before the sprites are placed.
    for (int32_t i = 0; i < actors.Count(); ++i) actors[i]->StepInterpolators();
    for (int32_t i = 0; i < actors.Count(); ++i) actors[i]->ApplyToSprite();
}

ScriptActor* ScriptScreen::FindObject(const char* name) const {
    int32_t i = FindObjectIndex(name);
    return i < 0 ? nullptr : actors[i];
}

int32_t ScriptScreen::FindObjectIndex(const char* name) const {
    for (int32_t i = 0; i < actors.Count(); ++i)
        if (Equal(actors[i]->objectName, name)) return i;
    return -1;
}

bool ScriptScreen::ActorHitBox(const ScriptActor* actor, HitBox& out) {
    if (!actor || !actor->sprite) return false;
    const Sprite* s = actor->sprite;
    out.left = actor->x.Integer();
    out.top = actor->y.Integer();
    out.width = s->width;
    out.height = s->height;
    // A centred grab point in either direction shifts both the left and top edges by half the
    // size.
    if (s->flags & (SpriteFlags::GRAB_HCENTER | SpriteFlags::GRAB_VCENTER)) {
        out.left -= s->width / 2;
        out.top -= s->height / 2;
    }
    return true;
}

bool ScriptScreen::IsPointOnActor(const ScriptActor* actor, int32_t px, int32_t py) {
    HitBox box;
    if (!ActorHitBox(actor, box)) return false;
    // Both edges are inclusive, so a 10 wide box at x 0 covers x 0 through 10.
    return px >= box.left && px <= box.left + box.width && py >= box.top && py <= box.top + box.height;
}

int32_t ScriptScreen::IsPointOnObject(const char* name, int32_t px, int32_t py) const {
    return IsPointOnActor(FindObject(name), px, py) ? 1 : 0;
}

ScriptActor* ScriptScreen::ActorAtPoint(int32_t px, int32_t py) const {
    ScriptActor* best = nullptr;
    int32_t bestDepth = -1;
    for (int32_t i = 0; i < actors.Count(); ++i) {
        ScriptActor* a = actors[i];
        if (!IsPointOnActor(a, px, py)) continue;
        const int32_t depth = a->z.Integer();
        // Actors with a depth below -1 are never hit.
        if (depth < -1) continue;
        // On equal depth the later actor in the list wins.
        if (!best || depth >= bestDepth) {
            best = a;
            bestDepth = depth;
        }
    }
    return best;
}

void ScriptScreen::SetObjectText(const char* name, const char* text, int32_t colour, Font* font) {
    ScriptActor* actor = FindObject(name);
    if (!actor) return;
    ScopedBlock wide(NarrowToWideAlloc(text ? text : ""));
    // 999 keeps the actor's current text offsets.
    actor->SetText(wide.Get(), colour, 999, 999, font);
}

int32_t ScriptScreen::RunMouseFile(int32_t px, int32_t py) {
    ScriptActor* actor = ActorAtPoint(px, py);
    // An empty mouse file means the actor has none; 0 tells the caller no script was loaded.
    if (!actor || !actor->mouseFile[0]) return 0;
    ScopedBlock wide(NarrowToWideAlloc(actor->mouseFile));
    // The load deletes the actor, so the name is used through the wide copy made above.
    LoadScriptW(wide.Get());
    return 1;
}

int32_t ScriptScreen::RunMouseScript(int32_t px, int32_t py) {
    ScriptActor* actor = ActorAtPoint(px, py);
    if (!actor || !actor->mouseScript[0]) return 0;
    // Starts a new actor for the named section; the clicked actor keeps running.
    StartScript(actor->mouseScript);
    return 1;
}
