// The 3D renderer: spans per render mode and texture side, and whole frames of a generated
// tube-and-ships scene. Wall-clock figures come from Google Benchmark; stable instruction counts
// come from running Render3dInstructionCounts under callgrind (bench/render3d_callgrind.sh),
// which collects exactly the measured work through callgrind's client requests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// START toggles callgrind collection on and STOP toggles it off, then dumps the counts under the
// label, so each dump holds only the work between a pair.
#define VORN_COLLECT_START() CALLGRIND_TOGGLE_COLLECT
#define VORN_COLLECT_STOP(label) \
    do {                         \
        CALLGRIND_TOGGLE_COLLECT; \
        CALLGRIND_DUMP_STATS_AT(label); \
    } while (0)
#else
// Without the valgrind header both macros do nothing, and STOP still uses its label so callers
// compile the same way.
#define VORN_COLLECT_START() \
    do {                     \
    } while (0)
#define VORN_COLLECT_STOP(label) \
    do {                         \
        (void)(label);           \
    } while (0)
#endif

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/core/memory_manager.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/object3d.h"
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/star_field.h"
#include "engine/render3d/texture_cache.h"
#include "host/headless/headless.h"
#include "tests/engine/render3d/raster_test_support.h"
#include "tools/writers/g3dm_writer.h"

namespace {

// The fixed-point unit, with 16 fraction bits: 2 * kOne is 2.0 and kOne * 17 / 10 is 1.7.
constexpr int32_t kOne = 65536;
using raster_test::ModeRasterizer;

// Render modes measured by Spans and Render3dInstructionCounts; each is turned into a rasterizer
// by ModeRasterizer.
constexpr int32_t kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 32};

// A 240 x 320 frame with its depth buffer.
struct Frame {
    std::vector<uint16_t> colour = std::vector<uint16_t>(240 * 320, 0);
    // Depth starts at 0xFFFF, the far end, because QuadSet's later quads carry smaller z and must
    // pass a depth test.
    std::vector<uint16_t> depth = std::vector<uint16_t>(240 * 320, 0xFFFF);
    RasterTarget target;
    // target points into this Frame's own vectors, so a copied Frame would still draw into the
    // source's buffers.
    Frame() {
        target.pitch = 240;
        target.x1 = 240;
        target.y1 = 320;
        target.colour = colour.data();
        target.depth = depth.data();
    }
};

struct OwnedTexture {
    std::vector<uint32_t> words;
    // side² 16-bit texels take side²/2 words, and one more word is added; log2Side 5 gives 1024
    // texels in 513 words.
    explicit OwnedTexture(uint32_t log2Side) : words(1 + (1u << (2 * log2Side)) / 2) {
        texture()->log2Side = log2Side;
        uint32_t n = 1u << (2 * log2Side);
        // Each texel is its index times a fixed multiplier, keeping the top 16 bits of the 32-bit
        // product, so the pattern varies between neighbours and is the same every run.
        for (uint32_t i = 0; i < n; ++i) texture()->Texels()[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    }
    // Views the word buffer as a Texture; the pointer is valid only while words keeps its size.
    Texture* texture() { return reinterpret_cast<Texture*>(words.data()); }
};

// A fixed seeded set of convex quads 20 to 80 pixels across, farthest first with a distinct depth
// each, so that every pixel of a depth-tested mode passes; texture coordinates about one texel
// per pixel, placed anywhere on the texture.
class QuadSet {
public:
    static constexpr int kCount = 1000;

    // The fixed seed gives the same quads on every run and on both the AVX2 and the plain path.
    QuadSet() {
        std::mt19937 rng(12345);
        auto range = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
        vertices_.resize(kCount * 4);
        polygons_.resize(kCount);
        for (int i = 0; i < kCount; ++i) {
            int32_t w = range(20, 80), h = range(20, 80);
            // Keeps each quad inside the 240 x 320 frame, since x + w is at most 239.
            int32_t x = range(0, 239 - w), y = range(0, 319 - h);
            int32_t skew = range(-w / 4, w / 4);
            // Opposite skews on the top and bottom edges make a trapezoid: w 40 and skew 5 give a
            // top edge from x + 5 to x + 35 and a bottom edge from x to x + 40.
            const int32_t sx[4] = {x + std::max(skew, 0), x + std::max(-skew, 0), x + w + std::min(skew, 0), x + w + std::min(-skew, 0)};
            const int32_t sy[4] = {y, y + h, y + h, y};
            // Depth falls by 2048 per quad, from 40.0 down to about 8.8 at quad 999, so each quad
            // is nearer than every quad drawn before it.
            int32_t zBase = (40 * kOne) - i * 2048;
            int32_t u0 = range(0, 255) * kOne, v0 = range(0, 255) * kOne;
            ScreenPolygon& p = polygons_[i];
            p = ScreenPolygon{};
            p.count = 4;
            p.flatColour = 0xFFFF;
            p.tintAnd = 0xFFE0;
            p.tintOr = 0x001F;
            for (int k = 0; k < 4; ++k) {
                ViewVertex& v = vertices_[i * 4 + k];
                v.screenX = sx[k];
                v.screenY = sy[k];
                v.z = zBase + (k == 2 ? 3 * kOne : 0);  // a little depth slope for perspective to work on
                p.corners[k].vertex = &v;
                // u and v step one texel per screen pixel from a random whole-texel origin.
                p.corners[k].u = u0 + (sx[k] - x) * kOne;
                p.corners[k].v = v0 + (sy[k] - y) * kOne;
            }
        }
        // Pixels covered, counted once with a texture of ones on a cleared buffer.
        OwnedTexture ones(5);
        std::fill_n(ones.texture()->Texels(), 32 * 32, uint16_t{1});
        Frame frame;
        for (ScreenPolygon& p : polygons_) {
            p.texture = ones.texture();
            std::fill(frame.colour.begin(), frame.colour.end(), 0);
            RasterAffine(p, frame.target);
            pixels_ += std::count(frame.colour.begin(), frame.colour.end(), 1);
        }
    }

    // Draw rewrites each polygon's texture pointer before rastering it, so polygons keep the last
    // texture passed in; their vertex pointers point into vertices_.
    void Draw(Rasterizer raster, const Texture* texture, Frame& frame) {
        for (ScreenPolygon& p : polygons_) {
            p.texture = texture;
            raster(p, frame.target);
        }
    }
    int64_t Pixels() const { return pixels_; }

private:
    std::vector<ViewVertex> vertices_;
    std::vector<ScreenPolygon> polygons_;
    int64_t pixels_ = 0;
};

QuadSet& Quads() {
    // Built on the first call and shared by every later benchmark, so the pixel count is computed
    // only once.
    static QuadSet set;
    return set;
}

// Sets the rasterizers' path for one benchmark: AVX2 where asked and present.
class PathChoice {
public:
    // RasterUseAvx2 is global: it is set only when the argument asks for AVX2 and the CPU has it,
    // and the destructor restores the default. On a CPU without AVX2 the avx2=1 and avx2=0 rows
    // run the same code.
    explicit PathChoice(int64_t avx2) { RasterUseAvx2 = avx2 != 0 && RasterAvx2Available(); }
    ~PathChoice() { RasterUseAvx2 = RasterAvx2Available(); }
};

void Spans(benchmark::State& state) {
    InitMathTables();
    PathChoice path(state.range(2));
    int32_t mode = static_cast<int32_t>(state.range(0));
    OwnedTexture texture(static_cast<uint32_t>(state.range(1)));
    Frame frame;
    Rasterizer raster = ModeRasterizer(mode);
    for (auto _ : state) {
        // The depth buffer is reset on every pass so that depth-tested modes pass every pixel
        // again, as on the first pass.
        std::fill(frame.depth.begin(), frame.depth.end(), uint16_t{0xFFFF});
        Quads().Draw(raster, texture.texture(), frame);
        benchmark::DoNotOptimize(frame.colour.data());
    }
    // Pixels times iterations as a rate, inverted, gives time per pixel, which the report shows
    // with a unit prefix.
    state.counters["ns/px"] = benchmark::Counter(static_cast<double>(Quads().Pixels()) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 10 modes × sides 32 and 256 × AVX2 on and off gives 40 runs.
void SpanArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"mode", "log2", "avx2"});
    for (int32_t mode : kModes)
        for (int32_t log2 : {5, 8})
            for (int32_t avx2 : {1, 0}) b->Args({mode, log2, avx2});
}
BENCHMARK(Spans)->Apply(SpanArguments)->Unit(benchmark::kMicrosecond);

// The race scene: a dozen straight tube pieces of 16 x 8 quads drawn face-sorted (as the race
// does, the nearest two with perspective correction; or all affine), five ship hulls of 144
// triangles drawn depth-tested, in the race view (0, 45) - (240, 285) of a 240 x 320 frame.
class TubeScene {
public:
    // With `levels`, pieces beyond 12 units draw a tube of 8 x 4 quads and beyond 26 units one of
    // 8 x 2, as a game would give its far pieces; otherwise every piece is 16 x 8.
    explicit TubeScene(bool perspectiveNear, bool levels = false) {
        // The first scene writes the model and texture files and creates the caches; later scenes
        // reuse them.
        static bool filesWritten = false;
        if (!filesWritten) WriteFiles();
        filesWritten = true;
        camera = new Camera(45, 285, 0, 240, 240, 16);
        camera->flags = kCameraClearColour;
        camera->LookAt(Vec3{0, 0, kOne}, Vec3{0, -kOne, 0});
        for (int i = 0; i < 12; ++i) {
            auto* piece = new Object3D;
            if (levels) {
                // With levels, detail falls at 12 and 26 units; otherwise all three slots hold the
                // same 16 x 8 tube.
                piece->SetModels("tube.g3d", nullptr, 12 * kOne, "tube8x4.g3d", nullptr, 26 * kOne, "tube8x2.g3d", nullptr,
                                 200 * kOne, 0);
            } else {
                piece->SetModels("tube.g3d", nullptr, 1000 * kOne, "tube.g3d", nullptr, 1000 * kOne, "tube.g3d", nullptr,
                                 200 * kOne, 0);
                piece->forcedLod = 1;
            }
            // Only the two nearest pieces, at z 2 and 6, get perspective correction, and only when
            // it is asked for.
            piece->SetRenderMode(i < 2 && perspectiveNear ? kRenderPerspective | kRenderDither : kRenderDither);
            // Pieces sit 4 units apart, from 2.0 to 46.0.
            piece->position.z = (2 + 4 * i) * int64_t{kOne};
            piece->SetRotation(0, 0, 64 * i, 0);
            pieces.push_back(piece);
        }
        const int32_t shipX[5] = {0, -kOne, kOne, -kOne / 2, kOne / 2};
        const int32_t shipZ[5] = {3, 6, 9, 14, 20};
        for (int i = 0; i < 5; ++i) {
            auto* ship = new Object3D;
            ship->SetModels("ship.g3d", nullptr, 100 * kOne, "ship.g3d", nullptr, 100 * kOne, "ship.g3d", nullptr,
                            200 * kOne, 0);
            ship->ScaleModels(kOne * 17 / 10);
            ship->SetRenderMode(kRenderDepthTest | kRenderDither);
            ship->position.x = shipX[i];
            ship->position.y = kOne;
            // The z list is read backwards, so ships[0] sits at 20 and ships[4] at 3.
            ship->position.z = shipZ[4 - i] * int64_t{kOne};  // farthest first, as the scene sorts them
            ships.push_back(ship);
        }
    }

    // Each frame starts with BeginSceneFrame; the face-sorted pieces are drawn first and the
    // depth-tested ships after them.
    void Render() {
        BeginSceneFrame(nullptr, nullptr, frame.colour.data(), nullptr, camera);
        for (Object3D* piece : pieces) piece->DrawBackToFront(nullptr, camera);
        for (Object3D* ship : ships) ship->Draw(nullptr, camera);
    }

    Camera* camera = nullptr;
    std::vector<Object3D*> pieces;
    std::vector<Object3D*> ships;
    Frame frame;

private:
    // The host is reset before files are written under its program folder; the file system and
    // caches are created only after every file exists.
    static void WriteFiles() {
        host::headless::Reset();
        InitMathTables();
        Write("models/tube.g3d", g3dm::TubeModel("tube.bmp", 16, 8, 2.0, 4.0));
        Write("models/tube8x4.g3d", g3dm::TubeModel("tube.bmp", 8, 4, 2.0, 4.0));
        Write("models/tube8x2.g3d", g3dm::TubeModel("tube.bmp", 8, 2, 2.0, 4.0));
        Write("models/ship.g3d", g3dm::ShipModel("ship.bmp", 12, 7, 1.0, 0.6));
        Write("materials/tube.bmp", texbmp::CheckerBmp(128, 16, {40, 200, 40}, {20, 20, 180}));
        Write("materials/ship.bmp", texbmp::CheckerBmp(64, 8, {220, 30, 30}, {240, 240, 240}));
        TheFileSystem = new FileSystem;
        CreateModelCache();
        CreateTextureCache();
    }

    static void Write(const std::string& name, const std::string& bytes) {
        std::string base = host::headless::ProgramFolderPath();
        // Creates each directory prefix of name: "models/tube.g3d" makes one mkdir of base +
        // "models".
        for (size_t i = name.find('/'); i != std::string::npos; i = name.find('/', i + 1))
            std::system(("mkdir -p '" + base + name.substr(0, i) + "'").c_str());
        std::ofstream(base + name, std::ios::binary) << bytes;
    }
};

TubeScene& Scene(bool perspectiveNear) {
    // Both live to the end of the run.
    static TubeScene* race = new TubeScene(true);
    static TubeScene* affine = new TubeScene(false);
    return perspectiveNear ? *race : *affine;
}

TubeScene& SceneWithLevels() {
    static TubeScene* scene = new TubeScene(true, true);
    return *scene;
}

void SceneFrame(benchmark::State& state) {
    PathChoice path(state.range(1));
    TubeScene& scene = Scene(state.range(0) != 0);
    for (auto _ : state) {
        scene.Render();
        benchmark::DoNotOptimize(scene.frame.colour.data());
    }
}
// Perspective on or off × AVX2 on or off gives four runs.
BENCHMARK(SceneFrame)->ArgNames({"perspectiveNear", "avx2"})->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The face order as 32 one-bit passes, set bits first, each pass stable.
void SortByBitPasses(FaceSortRecord* records, FaceSortRecord* scratch, int32_t count) {
    for (int bit = 0; bit < 32; ++bit) {
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i)
            if (records[i].key >> bit & 1) scratch[n++] = records[i];
        for (int32_t i = 0; i < count; ++i)
            if (!(records[i].key >> bit & 1)) scratch[n++] = records[i];
        std::copy(scratch, scratch + count, records);
    }
}

// Keys of a tube piece seen from inside: the max z of each face's first three corners.
std::vector<FaceSortRecord> TubeKeys() {
    // 128 faces, 16 per ring: the key is 2.0 plus half a unit per ring, plus jitter below 4096
    // from a fixed seed, so keys run from 2.0 to just over 5.5.
    std::vector<FaceSortRecord> records;
    std::mt19937 rng(3);
    for (int32_t f = 0; f < 128; ++f)
        records.push_back({f, static_cast<uint32_t>(2 * kOne + (f / 16) * kOne / 2 + static_cast<int32_t>(rng() % 4096))});
    return records;
}

void FaceSort(benchmark::State& state) {
    std::vector<FaceSortRecord> keys = TubeKeys(), work(128), scratch(128);
    for (auto _ : state) {
        // Each iteration sorts the same unsorted copy, and the copy is inside the timed loop.
        work = keys;
        if (state.range(0)) {
            SortByBitPasses(work.data(), scratch.data(), 128);
        } else {
            SortFacesBackToFront(work.data(), scratch.data(), 128);
        }
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(FaceSort)->Arg(0)->Arg(1);

// A snapshot of the memory manager's chunks, free blocks per class and host heap requests; equal
// snapshots mean a frame changed none of these.
struct Usage {
    int32_t chunks, heapRequests, freeBlocks[8];
    bool operator==(const Usage& o) const {
        return chunks == o.chunks && heapRequests == o.heapRequests && std::equal(freeBlocks, freeBlocks + 8, o.freeBlocks);
    }
};
Usage MemoryUsage() {
    Usage u{MemoryManager::probe::ChunkCount(), host::headless::HeapRequests(), {}};
    for (int c = 0; c < 8; ++c) u.freeBlocks[c] = MemoryManager::probe::FreeBlocks(c);
    return u;
}

// One pass of every measured workload, each collected alone and dumped under its own label
// (run with valgrind --tool=callgrind --collect-atstart=no). Natively it only checks that the
// frame allocates nothing.
void Render3dInstructionCounts(benchmark::State& state) {
    // Only the first run does any work, so a rerun does not add a second set of dumps.
    static bool done = false;
    for (auto _ : state) {
        if (done) continue;
        done = true;
        InitMathTables();
        Frame frame;
        for (int32_t log2 : {5, 8}) {
            OwnedTexture texture(static_cast<uint32_t>(log2));
            for (int32_t mode : kModes) {
                std::fill(frame.depth.begin(), frame.depth.end(), uint16_t{0xFFFF});
                char label[96];
                // The label carries mode, side and pixel count, so a dump's cost can be divided
                // per pixel.
                std::snprintf(label, sizeof label, "spans mode %d side %d pixels %lld", mode, 1 << log2,
                              static_cast<long long>(Quads().Pixels()));
                Rasterizer raster = ModeRasterizer(mode);
                VORN_COLLECT_START();
                Quads().Draw(raster, texture.texture(), frame);
                VORN_COLLECT_STOP(label);
            }
        }
        int32_t allocations = 0;
        for (bool perspectiveNear : {true, false}) {
            TubeScene& scene = Scene(perspectiveNear);
            // The first render loads models and textures, so the snapshot compares only a steady
            // frame.
            scene.Render();  // warm
            Usage before = MemoryUsage();
            VORN_COLLECT_START();
            scene.Render();
            VORN_COLLECT_STOP(perspectiveNear ? "scene frame, near pieces perspective" : "scene frame, all pieces affine");
            // Counts frames, out of the three scenes, whose memory state changed.
            allocations += MemoryUsage() == before ? 0 : 1;
        }
        {
            TubeScene& scene = SceneWithLevels();
            scene.Render();
            Usage before = MemoryUsage();
            VORN_COLLECT_START();
            scene.Render();
            VORN_COLLECT_STOP("scene frame, near pieces perspective, far pieces at lower detail");
            allocations += MemoryUsage() == before ? 0 : 1;
        }
        state.counters["frames that allocated"] = allocations;

        std::vector<FaceSortRecord> keys = TubeKeys(), scratch(128);
        VORN_COLLECT_START();
        SortFacesBackToFront(keys.data(), scratch.data(), 128);
        VORN_COLLECT_STOP("sort merge 128");
        // The keys are rebuilt because the merge sort sorted them in place, and both sorts must
        // start from the same order.
        keys = TubeKeys();
        VORN_COLLECT_START();
        SortByBitPasses(keys.data(), scratch.data(), 128);
        VORN_COLLECT_STOP("sort bit passes 128");
    }
}
BENCHMARK(Render3dInstructionCounts)->Iterations(1);

}  // namespace
