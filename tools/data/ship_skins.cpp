/*
 * Paints one ship's 64x64 skin as an 8-bit paletted bitmap. Colours supplies the chosen livery
 * together with the ship's trim and glow colours. ShipSkin fills each region of the mesh's skin
 * layout in turn; on hull regions, Pattern decides whether each texel shows base, stripe or trim
 * before light and panel seams are applied. The texels are then rounded to bytes and indexed into
 * a palette, where colours with the same 16-bit value share one entry.
 */
#include "tools/data/ship_skins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "tools/data/ship_mesh.h"
#include "tools/writers/g3dm_writer.h"

namespace data {
namespace {

struct Rgb {
    double r, g, b;
};

// Splits a 0xRRGGBB value into three channels from 0 to 1.
constexpr Rgb Hex(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

Rgb Scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
// A linear blend: t = 0 gives a and t = 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Livery {
    Rgb base, stripe;
};

// skins is indexed by skin - 1, while trim and glow are shared by all five skins of a ship.
struct ShipColours {
    Livery skins[5];
    Rgb trim, glow;
};

// Skin 1 is the ship's signature; skins 2 to 5 are the opponents' liveries in the set's accents.
const ShipColours& Colours(int ship) {
    static const ShipColours colours[6] = {
        // 1: a plain work craft in primer white with amber.
        {{{Hex(0xC9D3DC), Hex(0xFFB300)}, {Hex(0x7E8C99), Hex(0xE8F1FF)}, {Hex(0xE0A030), Hex(0x16213A)},
          {Hex(0x3B82C4), Hex(0xE8F1FF)}, {Hex(0x9CCC65), Hex(0x16213A)}},
         Hex(0x53728E), Hex(0xFFB300)},
        // 2: cyan and white.
        {{{Hex(0x1E88C8), Hex(0xE8F1FF)}, {Hex(0xE8F1FF), Hex(0x1E88C8)}, {Hex(0xF57C00), Hex(0xE8F1FF)},
          {Hex(0x43A047), Hex(0xE8F1FF)}, {Hex(0x8E24AA), Hex(0xFFB300)}},
         Hex(0x16213A), Hex(0x22D3EE)},
        // 3: emerald with white chevrons.
        {{{Hex(0x12A889), Hex(0xE8F1FF)}, {Hex(0x1565C0), Hex(0xFFB300)}, {Hex(0xE8F1FF), Hex(0xE53935)},
          {Hex(0x263238), Hex(0x22D3EE)}, {Hex(0xFFB300), Hex(0x263238)}},
         Hex(0x1B2B3A), Hex(0x22D3EE)},
        // 4: gunmetal armour with amber.
        {{{Hex(0x55606E), Hex(0xFFB300)}, {Hex(0x6D4C41), Hex(0xE8F1FF)}, {Hex(0x2E7D32), Hex(0xFFB300)},
          {Hex(0x283593), Hex(0xE53935)}, {Hex(0xB0BEC5), Hex(0xE53935)}},
         Hex(0x1A1F2B), Hex(0xFF6D00)},
        // 5: racing red with a white arrow.
        {{{Hex(0xD32F2F), Hex(0xE8F1FF)}, {Hex(0x111827), Hex(0xE040FB)}, {Hex(0xFFB300), Hex(0x111827)},
          {Hex(0x00ACC1), Hex(0x111827)}, {Hex(0xE8F1FF), Hex(0xD32F2F)}},
         Hex(0x141821), Hex(0x80D8FF)},
        // 6: pearl white with gold and violet.
        {{{Hex(0xE8F1FF), Hex(0xFFB300)}, {Hex(0x311B92), Hex(0xFFB300)}, {Hex(0x111827), Hex(0xE040FB)},
          {Hex(0xE040FB), Hex(0xE8F1FF)}, {Hex(0x00897B), Hex(0xFFD54F)}},
         Hex(0x4A148C), Hex(0xE040FB)},
    };
    // ship must be between 1 and 6; ShipSkin checks this before it calls.
    return colours[ship - 1];
}

// The ship's own pattern on its hull, at (a, b): a across (0..1, 0.5 on the centre line for
// tops, top to bottom for flanks), b from the nose (0) to the tail (1). 0 base, 1 stripe, 2 trim.
int Pattern(int ship, bool flank, double a, double b) {
    // c is the distance from the centre line, from 0 to 0.5.
    const double c = std::abs(a - 0.5);
    switch (ship) {
        case 1:
            if (flank) return std::abs(a - 0.5) < 0.07 ? 1 : 0;
            return c < 0.06 ? 1 : 0;
        case 2:
            if (flank) return a > 0.25 && a < 0.38 ? 1 : 0;
            return (c > 0.05 && c < 0.11) ? 1 : 0;
        case 3:
            if (flank) return a > 0.4 && a < 0.46 ? 1 : 0;
            // Chevrons: at c = 0 the stripe covers b from 0.3 to 0.39. At c = 0.1, b + 0.13 must
            // fall in that range, giving b from 0.17 to 0.26, so the bands reach farther forward
            // at the sides.
            return (c < 0.3 && std::fmod(b + 1.3 * c, 0.3) < 0.09) ? 1 : 0;
        case 4:
            // Bands 0.03 long every 0.2 of the length show in trim as panel lines.
            if (flank) return (a > 0.3 && a < 0.42) ? 1 : (std::fmod(b, 0.2) < 0.03 ? 2 : 0);
            if (c < 0.1) return 1;
            return (std::fmod(b, 0.2) < 0.03 || std::fmod(c, 0.22) < 0.025) ? 2 : 0;
        case 5:
            if (flank) return a > 0.3 && a < 0.45 && b > 0.2 ? 1 : 0;
            // The arrow widens toward the tail, and its outer 0.03 is trim. At b = 0.5 the half
            // width is 0.13, with trim where c exceeds 0.10.
            if (b > 0.08 && c < 0.02 + 0.22 * b) return c > 0.02 + 0.22 * b - 0.03 ? 2 : 1;
            return 0;
        // Ship 6, and any other number, lands here.
        default:
            if (flank) return a > 0.3 && a < 0.36 ? 1 : 0;
            if (c < 0.045 || (c > 0.085 && c < 0.1)) return 1;
            return (a < 0.05 || a > 0.95) ? 1 : 0;
    }
}

}  // namespace

std::string ShipSkin(int ship, int skin) {
    if (ship < 1 || ship > 6 || skin < 1 || skin > 5) throw std::invalid_argument("no such ship skin");
    using namespace shipmesh;
    const ShipColours& sc = Colours(ship);
    const Livery& livery = sc.skins[skin - 1];
    constexpr int kSide = 64;
    std::vector<Rgb> texels(kSide * kSide, Rgb{0, 0, 0});
    // The seven regions tile the whole 64 by 64 square, so every texel is overwritten.
    auto region = [&](Region r, auto colour) {
        const Rect& q = kRegions[r];
        for (int y = 0; y < q.h; ++y)
            for (int x = 0; x < q.w; ++x)
                texels[(q.y + y) * kSide + q.x + x] = colour((x + 0.5) / q.w, (y + 0.5) / q.h, x, y);
    };
    auto hull = [&](bool flank, double light) {
        // flank and light are copied in, while ship, livery and sc are taken by reference and
        // outlive every call.
        return [&, flank, light](double a, double b, int, int y) {
            const int p = Pattern(ship, flank, a, b);
            Rgb c = p == 1 ? livery.stripe : (p == 2 ? Mix(livery.base, sc.trim, 0.55) : livery.base);
            // Rows 7, 15, 23 and so on are darkened as seams.
            if (y % 8 == 7) c = Scale(c, 0.86);  // panel seams
            return Scale(c, light);
        };
    };
    region(kLiveryTop, hull(false, 1.0));
    region(kLiverySide, [&](double a, double b, int x, int y) {
        // Flanks darken toward the belly.
        return hull(true, a < 0.5 ? 0.8 : 0.62)(a, b, x, y);
    });
    region(kLiveryBelow, hull(false, 0.45));
    region(kTrimTop, [&](double a, double, int, int y) {
        Rgb c = Mix(sc.trim, livery.base, 0.12);
        if (y % 8 == 7) c = Scale(c, 0.8);
        // In a 32-wide region, columns 0, 1, 30 and 31 take the stripe tint.
        return (a < 0.06 || a > 0.94) ? Mix(c, livery.stripe, 0.7) : c;
    });
    region(kTrimSide, [&](double, double, int, int y) {
        Rgb c = Scale(Mix(sc.trim, livery.base, 0.08), 0.72);
        return y % 8 == 7 ? Scale(c, 0.8) : c;
    });
    region(kGlass, [&](double a, double b, int, int) {
        const Rgb deep = Hex(0x0B1020), sky = Hex(0x1E4A78), shine = Hex(0xBFE9FF);
        if (std::abs(a + b - 0.7) < 0.09) return shine;  // a streak of reflected light
        // The glass is four bands from sky toward deep: b = 0.8 gives floor(3.2) / 4 = 0.75 of the
        // way.
        return Mix(sky, deep, std::floor(b * 4) / 4);
    });
    region(kGlow, [&](double a, double b, int, int) {
        // d is 0 at the region's centre and 1 at the middle of each edge.
        const double d = std::hypot(a - 0.5, b - 0.5) * 2;
        if (d < 0.35) return Hex(0xFFFFFF);
        if (d < 0.6) return Mix(Hex(0xFFFFFF), sc.glow, 0.6);
        if (d < 0.85) return sc.glow;
        return Scale(sc.glow, 0.45);
    });

    // One palette entry per distinct colour, as the screen's 16-bit colours can tell them apart.
    std::map<uint32_t, uint8_t> index;
    std::vector<texbmp::Rgb> palette;
    std::string pixels(kSide * kSide, '\0');
    for (int i = 0; i < kSide * kSide; ++i) {
        auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0l, 255l)); };
        texbmp::Rgb c{channel(texels[i].r), channel(texels[i].g), channel(texels[i].b)};
        // The key packs the channels as 5-6-5 bits. For example, (200, 100, 50) and (207, 103, 55)
        // both give (25 << 11) | (25 << 5) | 6, so both use the entry of whichever texel came
        // first.
        const uint32_t key = (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3);
        auto found = index.find(key);
        if (found == index.end()) {
            // Every key after the 256th new one throws, since an index must fit in a byte.
            if (palette.size() == 256) throw std::runtime_error("ship skin needs more than 256 colours");
            found = index.emplace(key, static_cast<uint8_t>(palette.size())).first;
            palette.push_back(c);
        }
        pixels[i] = static_cast<char>(found->second);
    }
    return texbmp::Bmp8(kSide, kSide, palette, pixels);
}

}  // namespace data
