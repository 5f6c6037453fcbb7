// The main menu's 3D icons in the sample data set of each build variant, read by the game's model
// and texture readers: the colours each face is drawn in, and an icon for every button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/render3d/model.h"
#include "engine/render3d/texture.h"
#include "tools/data/menus.h"

namespace {

class MenuIconData : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        data::menu::AddMenuIcons(files_, GetParam() ? data::LandscapeVariant() : data::PortraitVariant());
    }
    void TearDown() override {
        for (Model* m : models_) delete m;
        for (Texture* t : textures_) MemoryManager::Free(t);
    }
    const std::vector<uint8_t>* File(const std::string& name) {
        auto it = files_.find(name);
        if (it == files_.end()) {
            ADD_FAILURE() << "no " << name;
            return nullptr;
        }
        return &it->second;
    }
    const Model* LoadModel(const std::string& name) {
        const std::vector<uint8_t>* bytes = File("models/" + name);
        Model* m = bytes ? ParseModelData(bytes->data(), bytes->size()) : nullptr;
        if (m) models_.push_back(m);
        return m;
    }
    const Texture* LoadTexture(const std::string& name) {
        const std::vector<uint8_t>* bytes = File("materials/" + name);
        Texture* t = bytes ? DecodeBmpTextureData(bytes->data(), bytes->size()) : nullptr;
        if (t) textures_.push_back(t);
        return t;
    }

    data::DataFiles files_;
    std::vector<Model*> models_;
    std::vector<Texture*> textures_;
};

// The three channels of an RGB565 texel, each 0 to 255.
struct Rgb {
    int r, g, b;
};
Rgb TexelAt(const Texture& t, const ModelCorner& c) {
    const uint32_t side = t.Side();
    const uint32_t u = std::min<uint32_t>(static_cast<uint32_t>(c.u) * side / 256, side - 1);
    const uint32_t v = std::min<uint32_t>(static_cast<uint32_t>(c.v) * side / 256, side - 1);
    const uint16_t p = t.Texels()[u + v * side];
    return {((p >> 11) & 31) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
}

// The chequers of the free-race flag, in every frame of its waving and wherever a square faces:
// white squares drawn light, black ones dark, none in a grey between.
TEST_P(MenuIconData, TheFlagsChequersStayWhiteAndBlackInEveryFrame) {
    const Texture* texture = LoadTexture("flag.bmp");
    ASSERT_NE(texture, nullptr);
    for (int frame = 0; frame < 20; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "menu/zaszlo%02d.g3d", frame);
        const Model* flag = LoadModel(name);
        ASSERT_NE(flag, nullptr);
        int white = 0, black = 0, grey = 0;
        for (int32_t f = 0; f < flag->faceCount; ++f) {
            const ModelFace& face = flag->faces[f];
            for (int32_t k = 0; k < face.CornerCount(); ++k) {
                // The texture's rows hold one paint each, in eighths: the cloth's white is the
                // third, its black the fourth (the pole's steel and the knob's gold come first).
                const int32_t paint = face.corners[k].v * 8 / 256;
                if (paint != 2 && paint != 3) continue;
                const Rgb c = TexelAt(*texture, face.corners[k]);
                if (paint == 2 && c.r >= 170 && c.g >= 170 && c.b >= 170) {
                    ++white;
                } else if (paint == 3 && c.r <= 60 && c.g <= 60 && c.b <= 70) {
                    ++black;
                } else {
                    ++grey;
                }
            }
        }
        EXPECT_GT(white, 60) << name;
        EXPECT_GT(black, 60) << name;
        EXPECT_EQ(grey, 0) << name << ": grey squares";
    }
}

// The credits button turns a model of its own, not the settings' gears.
TEST_P(MenuIconData, CreditsHaveAnIconOfTheirOwn) {
    const Model* credits = LoadModel("menu/iconcredits.g3d");
    const Model* gear = LoadModel("menu/iconcog1.g3d");
    const Model* small = LoadModel("menu/iconcog2.g3d");
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(gear, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_GT(credits->faceCount, 50);
    ASSERT_NE(credits->material, nullptr);
    EXPECT_NE(std::string(credits->material), std::string(gear->material));
    EXPECT_NE(files_.at("models/menu/iconcredits.g3d"), files_.at("models/menu/iconcog1.g3d"));
    EXPECT_NE(LoadTexture(credits->material), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Variants, MenuIconData, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Landscape" : "Portrait"; });

}  // namespace
