#include "engine/graphics2d/blitters_rows.h"

namespace blit {

RowFunction BlendRowFor(uint32_t mode) {
    switch (mode) {
        case kCopy: return BlendRow<kCopy>;
        case kLayerAlpha: return BlendRow<kLayerAlpha>;
        case kPixelAlpha: return BlendRow<kPixelAlpha>;
        case kBothAlpha: return BlendRow<kBothAlpha>;
        case kKey: return BlendRow<kKey>;
        case kKeyLayerAlpha: return BlendRow<kKeyLayerAlpha>;
        case kKeyPixelAlpha: return BlendRow<kKeyPixelAlpha>;
        case kKeyBothAlpha: return BlendRow<kKeyBothAlpha>;
        case kKeySemi: return BlendRow<kKeySemi>;
        case kLighten: return BlendRow<kLighten>;
        case kLightenLayer: return BlendRow<kLightenLayer>;
        case kLightenKey: return BlendRow<kLightenKey>;
        case kDarken: return BlendRow<kDarken>;
        case kDarkenLayer: return BlendRow<kDarkenLayer>;
        case kDarkenBoth: return BlendRow<kDarkenBoth>;
        case kDarkenKey: return BlendRow<kDarkenKey>;
        default: return nullptr;
    }
}

}  // namespace blit
