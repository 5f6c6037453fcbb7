// Reads bytes as a BMP file under a few load-flag words; an image that comes out is read whole,
// outlined, and drawn by every blitter into a canvas with a margin that must stay untouched.
#include <cstddef>
#include <cstdint>

#include "fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the flags; the rest is the file.
    if (size < 1) return 0;
    static const uint32_t kFlags[] = {0x800, 0x10800, 0x1E0400, 0x200, 0x100, 0x200800, 0x2000800, 0};
    const uint32_t flags = kFlags[data[0] % 8];
    Bitmap* image = LoadBmpBitmap(data + 1, size - 1, flags);
    if (!image) return 0;
    image_fuzz::CheckPlainImage(*image);
    image_fuzz::DrawEveryWay(image, data[0]);
    return 0;
}
