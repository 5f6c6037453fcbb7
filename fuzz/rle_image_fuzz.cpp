// Reads bytes as a run-length image, plain or doubled; an image that comes out is drawn by the
// run-length blitter in every mode, frame and clip the first byte picks, into a canvas with a
// margin that must stay untouched.
#include <cstddef>
#include <cstdint>

#include "fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t flags = (data[0] & 0x80) ? 0x2000000 : 0;
    Bitmap* image = LoadRleBitmap(data + 1, size - 1, flags);
    if (!image) return 0;
    image_fuzz::Check(image->IsRle() && image->rowCount > 0 && image->rowOffsets);
    image_fuzz::DrawEveryWay(image, data[0]);
    return 0;
}
