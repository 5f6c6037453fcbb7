// The device and the game the game targets run on (game_program_fuzz.h), on the plain heap.
#include <pthread.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "device/display.h"
#include "device/globals.h"
#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/core/memory_manager.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "engine/screens/screen.h"
#include "fuzz/game_program_fuzz.h"
#include "game/game_app.h"
#include "game/random.h"
#include "host/headless/headless.h"

// The memory manager's recovery calls, which the plain heap has no use for: there is no reserve to
// give up or take again, and the caches are never purged for memory.
namespace MemoryManager {

void OnAllocFailure() {}
void RecoverLowMemory() {}
void ReleaseReserve() {}
void SetPurgeHook(PurgeSlot, PurgeHook*) {}
void SetReserveRestoredHook(void (*)()) {}
void InstallNewHandler() {}

}  // namespace MemoryManager

namespace game_fuzz {
namespace {

namespace hl = host::headless;

Display* display = nullptr;
bool exited = false;  // the last run ended in the program's exit

// The data set's own files that inputs replaced.
struct Original {
    bool present = false;
    std::string bytes;
};
std::map<std::string, Original> originals;

// The game's name of a file ("menu\\main.cut") as a path of the program folder.
std::string Path(const std::string& gameName) {
    std::string relative = gameName;
    for (char& c : relative)
        if (c == '\\') c = '/';
    return hl::ProgramFolderPath() + relative;
}

void Write(const std::string& gameName, const std::string& bytes) {
    const std::string path = Path(gameName);
    for (size_t i = path.find('/', hl::ProgramFolderPath().size()); i != std::string::npos; i = path.find('/', i + 1))
        mkdir(path.substr(0, i).c_str(), 0755);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "game fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

// The blocks an input took and has not given back, so that a run that ended in a fatal report can
// leave them to the process's end, as the game does, without LeakSanitizer taking them for
// leaks: the report ends the program without releasing anything, and in the fuzzer the exit's
// exception leaves the same blocks behind. A table of fixed size, since the hooks run inside
// malloc and free; linear probing with backward-shift deletion keeps it free of tombstones.
class LiveBlocks {
public:
    static void Install() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
    static void Start() {
        if (count_ > 0) std::memset(slots_, 0, sizeof slots_);
        count_ = 0;
        overflow_ = false;
        owner_ = pthread_self();
        recording_ = true;
    }
    static void Stop() { recording_ = false; }
    // Every block still held is left alone by the leak checks. False when some were not seen.
    static bool IgnoreAll() {
        recording_ = false;
        for (uintptr_t p : slots_)
            if (p) __lsan_ignore_object(reinterpret_cast<const void*>(p));
        return !overflow_;
    }

private:
    static constexpr size_t kSlots = size_t{1} << 20;
    static size_t Home(uintptr_t p) { return (p >> 4) * 0x9E3779B97F4A7C15ull >> 44 & (kSlots - 1); }
    static bool Mine() { return recording_ && pthread_equal(owner_, pthread_self()); }
    static void OnMalloc(const volatile void* block, size_t) {
        if (!Mine() || !block) return;
        if (count_ >= kSlots / 4 * 3) {
            overflow_ = true;
            return;
        }
        const uintptr_t p = reinterpret_cast<uintptr_t>(block);
        size_t i = Home(p);
        while (slots_[i] && slots_[i] != p) i = (i + 1) & (kSlots - 1);
        if (!slots_[i]) ++count_;
        slots_[i] = p;
    }
    static void OnFree(const volatile void* block) {
        if (!Mine() || !block) return;
        const uintptr_t p = reinterpret_cast<uintptr_t>(block);
        size_t i = Home(p);
        while (slots_[i] && slots_[i] != p) i = (i + 1) & (kSlots - 1);
        if (!slots_[i]) return;
        // Backward shift: later entries of the run move into the hole if their home allows.
        size_t hole = i;
        for (size_t j = (i + 1) & (kSlots - 1); slots_[j]; j = (j + 1) & (kSlots - 1)) {
            const size_t home = Home(slots_[j]);
            if (((j - home) & (kSlots - 1)) >= ((j - hole) & (kSlots - 1))) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = 0;
        --count_;
    }

    static inline uintptr_t slots_[kSlots] = {};
    static inline size_t count_ = 0;
    static inline bool overflow_ = false;
    static inline bool recording_ = false;
    static inline pthread_t owner_{};
};

}  // namespace

void StartDevice() {
    if (display) return;
    hl::Reset();
    const std::string folder = hl::ProgramFolderPath();
    const std::string data = VORN_FUZZ_DATA_DIR;
    std::error_code error;
    for (const char* name : {"data.zip", "QLkeymap.txt"})
        if (!error) std::filesystem::copy_file(data + "/" + name, folder + name, error);
    if (!error)
        std::filesystem::copy(data + "/loose", folder, std::filesystem::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "game fuzz: cannot copy the data set from %s: %s\n", VORN_FUZZ_DATA_DIR, error.message().c_str());
        std::abort();
    }
    InitMathTables();
    display = CreateDisplay();
    TheDisplay = display;
    TheFileSystem = new FileSystem;
    TheBitmapCache = new BitmapCache(TheFileSystem);
    TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
    TheSpriteDataCache->keepReleased = true;
    TheBitmapCache->keepReleased = true;
    CreateModelCache();
    CreateTextureCache();
    LiveBlocks::Install();
}

Display* TheFuzzDisplay() { return display; }

void WriteProgramFile(const std::string& gameName, const std::string& bytes) {
    if (originals.find(gameName) == originals.end()) {
        Original& o = originals[gameName];
        std::ifstream in(Path(gameName), std::ios::binary);
        o.present = static_cast<bool>(in);
        if (in) o.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    Write(gameName, bytes);
}

void RestoreProgramFile(const std::string& gameName) {
    const auto kept = originals.find(gameName);
    if (kept == originals.end()) return;
    if (kept->second.present)
        Write(gameName, kept->second.bytes);
    else
        std::remove(Path(gameName).c_str());
}

GameApp* NewGame() {
    ProfileSlotCount = display->width == 240 ? 4 : 3;
    RecordsPageCount = display->width == 240 ? 2 : 4;
    SeedRandom(7);
    TheGame = new GameApp();
    GameApp& g = *TheGame;
    g.LoadSetupAndProfiles();
    g.ReadShipDataFile();
    g.ReadCareerFile();
    g.ReadNamesFile();
    g.ReadSoundsFile();
    g.FillDescriptions();
    g.soundMode = 0;
    g.skill = 1;
    g.currentProfile = 0;
    g.freeRaceShip = g.careerShip = g.currentShip = 1;
    g.careerTrack = g.freeRaceTrack = g.currentTrack = 1;
    g.mainMenuButton = 1;
    g.steeringPad = 1;
    std::snprintf(g.profiles[0].name, sizeof g.profiles[0].name, "ZOE");
    g.LoadProfile(0);
    return TheGame;
}

void BeginInput(uint32_t time) {
    static uint32_t inputs = 0;
    // The host's records of boxes, exits and debug lines would grow over a session: started
    // afresh on the same folders now and then.
    if (hl::Boxes().size() + hl::Exits().size() > 64 || ++inputs % 512 == 0) {
        hl::DeviceProfile same = hl::Profile();
        same.programFolder = hl::ProgramFolderPath();
        same.deviceRoot = hl::DeviceRootPath();
        hl::Reset(same, time);
    }
    host::Message m;
    while (host::PeekMessage(m)) host::GetMessage(m);
    hl::SetTime(time);
}

bool RunToExit(void (*body)(void*), void* context, std::u16string* report) {
    const size_t boxes = hl::Boxes().size();
    bool ranThrough = true;
    LiveBlocks::Start();
    try {
        body(context);
    } catch (const hl::ProcessExit&) {
        ranThrough = false;
    }
    if (report && hl::Boxes().size() > boxes) *report = hl::Boxes().back().text;
    if (ranThrough) LiveBlocks::Stop();
    exited = !ranThrough;
    return ranThrough;
}

void DeleteGame() {
    if (TheGame) TheGame->Close();
    delete TheGame;
    TheGame = nullptr;
    CurrentScreen = nullptr;
    ReleaseAllModelInstances();
    // What the exit left behind stays taken, as in the game's process.
    if (exited && !LiveBlocks::IgnoreAll()) std::fprintf(stderr, "game fuzz: too many blocks to follow; a leak may be reported\n");
    exited = false;
}

bool Tracing() {
    static const bool on = std::getenv("VORN_FUZZ_TRACE") != nullptr;
    return on;
}

std::string Tail(const uint8_t* data, size_t size, size_t at) {
    return at < size ? std::string(reinterpret_cast<const char*>(data) + at, size - at) : std::string();
}

}  // namespace game_fuzz
