// What each script line does. Arguments are the line's values 2 to 5; a missing integer is 0
// unless a default is given, a missing string is empty.
#include <cstring>

#include "engine/core/program_hooks.h"
#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/sprite.h"
#include "engine/screens/script_screen.h"

namespace {

// GetInt takes the default before the index, the reverse of this helper's order.
int32_t Int(const IniEntry* line, int32_t index, int32_t def = 0) { return IniEntry::GetInt(line, def, index); }

const char* Str(const IniEntry* line, int32_t index) { return IniEntry::GetString(line, "", index); }

// A wide copy of a string argument, freed when it goes out of scope.
class WideArg {
public:
    // The copy is made with the object and freed with it, so get() is valid only inside the
    // enclosing case block.
    WideArg(const IniEntry* line, int32_t index) : text_(NarrowToWideAlloc(Str(line, index))) {}
    ~WideArg() { MemoryManager::Free(text_); }
    WideArg(const WideArg&) = delete;
    WideArg& operator=(const WideArg&) = delete;
    const char16_t* get() const { return text_; }

private:
    char16_t* text_;
};

// Adds as unsigned, so an overflowing relative position wraps instead of being undefined.
int32_t AddWrapped(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

ScriptScreen::LineResult ScriptScreen::RunLine(ScriptActor* actor) {
    // Update calls this only while nextKeyframe is in range and its keyframe is at the actor's
    // current frame.
    const ScriptKeyframe& k = actor->keyframes[actor->nextKeyframe];
    const IniEntry* line = k.line;
    LineResult result = kLineDone;
    switch (k.command) {
        case ScriptWord::SET:
            result = RunSet(actor, k);
            break;
        case ScriptWord::START:
            result = RunStart(actor, k);
            break;
        case ScriptWord::END:
            result = RunEnd(actor, k);
            break;
        case ScriptWord::FINISH:
            // DeleteActorAt sets runningEnded_, so Update skips the frame advance and runs the
            // actor that moved into this index.
            DeleteActorAt(runningIndex_);
            return kActorEnded;
        case ScriptWord::BLEND:
            actor->Blend(line, k.subcommand);
            break;
        case ScriptWord::GOTO: {
            // A jump that already ran in this tick would repeat the same lines without end: the
            // actor stops here for this tick.
            ScriptKeyframe& jump = actor->keyframes[actor->nextKeyframe];
            if (jump.gotoTick == tickNumber_) return kActorStops;
            jump.gotoTick = tickNumber_;
            Jump(actor, Int(line, 2));
            return kLineDone;  // Jump placed nextKeyframe itself
        }
        case ScriptWord::KILLFOCUS:
            DeleteFocusSprites();
            break;
        case ScriptWord::INPUTON:
            inputEnabled = 1;
            break;
        case ScriptWord::INPUTOFF:
            inputEnabled = 0;
            break;
        default:
            break;
    }
    // A command that stops the actor or the tick leaves nextKeyframe as it is, except END FILE,
    // which advances it itself.
    if (result != kLineDone) return result;
    // An END SCRIPT naming the running actor's own section removed it from the list, so
    // nextKeyframe is not advanced.
    if (runningEnded_) return kActorEnded;
    ++actor->nextKeyframe;
    return kLineDone;
}

// The next line to run after a jump to g is the second one after g (scripts are timed against
// this); with no line after g it is the section's second line.
void ScriptScreen::Jump(ScriptActor* actor, int32_t g) {
    actor->frame = g;
    actor->SeekKeyframe();
    ++actor->nextKeyframe;
}

ScriptScreen::LineResult ScriptScreen::RunSet(ScriptActor* actor, const ScriptKeyframe& k) {
    const IniEntry* line = k.line;
    switch (k.subcommand) {
        case ScriptWord::SPRITE:
            // A sprite name that fails to load as given is tried again with the script file's
            // folder in front.
            if (!actor->SetSprite(Str(line, 2))) {
                // Once more beside the script file.
                const char* slash = nullptr;
                for (const char* p = scriptFileName; *p; ++p)
                    if (*p == '\\' || *p == '/') slash = p;
                // The folder part runs through the last slash or backslash; with neither, the name
                // is retried unchanged. Example: scripts/intro.cut and logo.spr give
                // scripts/logo.spr.
                const size_t folder = slash ? static_cast<size_t>(slash - scriptFileName + 1) : 0;
                const char* name = Str(line, 2);
                const size_t length = std::strlen(name);
                char* path = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(folder + length + 1)));
                std::memcpy(path, scriptFileName, folder);
                std::memcpy(path + folder, name, length + 1);
                actor->SetSprite(path);
                MemoryManager::Free(path);
            }
            // Object name and type are set even if both loads failed, so the element exists
            // without a sprite.
            actor->SetObjectName(Str(line, 3));
            actor->elementType = ScriptWord::SPRITE;
            break;
        case ScriptWord::POS:
            actor->SetPosition(Int(line, 2), Int(line, 3), Int(line, 4));
            break;
        case ScriptWord::RELPOS:
            actor->SetPosition(AddWrapped(actor->x.Integer(), Int(line, 2)), AddWrapped(actor->y.Integer(), Int(line, 3)),
                               AddWrapped(actor->z.Integer(), Int(line, 4)));
            break;
        case ScriptWord::ALPHA:
            actor->alpha.Set(Int(line, 2));
            break;
        case ScriptWord::ZOOM:
            actor->zoom.Set(Int(line, 2));
            break;
        case ScriptWord::ROTATE:
            actor->rotate.Set(Int(line, 2));
            break;
        case ScriptWord::PHASE:
            actor->phase.Set(Int(line, 2));
            break;
        case ScriptWord::AUTOZ:
            actor->autoZ = Int(line, 2);
            break;
        case ScriptWord::MOUSE:
            // The second value chooses which mouse name the third value fills; any other value
            // sets neither.
            if (Int(line, 2) == ScriptWord::SCRIPT)
                actor->SetMouseScript(Str(line, 3));
            else if (Int(line, 2) == ScriptWord::FILE)
                actor->SetMouseFile(Str(line, 3));
            break;
        case ScriptWord::EVENT:
            PostEvent(Str(line, 2));
            break;
        case ScriptWord::SLIDER:
        case ScriptWord::SLIDER2:
        case ScriptWord::CHECK:
        case ScriptWord::BUTTON:
        case ScriptWord::BUTTON2:
            // Widgets load their sprite only as given, without the second try beside the script
            // file.
            actor->SetSprite(Str(line, 2));
            actor->SetObjectName(Str(line, 3));
            // elementType keeps the widget word, which IsWidget and the actor's font choice for
            // text read.
            actor->elementType = k.subcommand;
            break;
        default:  // COLOR and the words that are no property
            break;
    }
    return kLineDone;
}

ScriptScreen::LineResult ScriptScreen::RunStart(ScriptActor* actor, const ScriptKeyframe& k) {
    const IniEntry* line = k.line;
    switch (k.subcommand) {
        case ScriptWord::ANIM:
            if (actor->sprite) actor->sprite->PlayAnimation(Str(line, 2));
            break;
        case ScriptWord::TEXT:
        case ScriptWord::TEXT2: {
            // Colour defaults to -1 and both offsets to 999, so a line with only its text stays
            // opaque and keeps the actor's previous offsets.
            WideArg text(line, 2);
            actor->SetText(text.get(), Int(line, 3, -1), Int(line, 4, 999), Int(line, 5, 999),
                           k.subcommand == ScriptWord::TEXT2 ? fontSmall : nullptr);
            break;
        }
        case ScriptWord::SCRIPT:
            StartScript(Str(line, 2));
            break;
        case ScriptWord::FILE: {
            WideArg file(line, 2);
            // The focus is hidden before the new script replaces every actor.
            HideFocus();
            LoadScriptW(file.get());
            // The load replaced every actor, this one included, so nothing more may run in this
            // tick.
            return kTickEnds;
        }
        case ScriptWord::SOUND:
            if (scriptSoundManager) {
                WideArg file(line, 2);
                // The third value defaults to 255 when the line leaves it out.
                scriptSoundManager->Play(file.get(), Int(line, 3, 255));
            }
            break;
        case ScriptWord::MUSIC:
            if (scriptSoundManager) {
                WideArg file(line, 2);
                scriptSoundManager->PlayMusic(file.get(), Int(line, 3, 255));
            }
            break;
        default:
            break;
    }
    return kLineDone;
}

ScriptScreen::LineResult ScriptScreen::RunEnd(ScriptActor* actor, const ScriptKeyframe& k) {
    const IniEntry* line = k.line;
    switch (k.subcommand) {
        case ScriptWord::ANIM:
            if (actor->sprite) actor->sprite->StopAnimation();
            break;
        case ScriptWord::TEXT:
            actor->ClearText();
            break;
        case ScriptWord::SCRIPT:
            // Stopping the running actor's own section ends it like FINISH.
            StopScript(Str(line, 2));
            break;
        case ScriptWord::FILE:
            // The line counts as run, so a tick that comes before the close does not quit again.
            ++actor->nextKeyframe;
            RequestQuit();
            return kTickEnds;
        case ScriptWord::MUSIC:
            if (scriptSoundManager) scriptSoundManager->StopMusic();
            break;
        default:
            break;
    }
    return kLineDone;
}
