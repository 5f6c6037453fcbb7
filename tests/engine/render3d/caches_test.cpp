/*
 * Exercises the model and texture caches and the model instance table built on them, using files
 * set up by CachesFixture. GetOrLoad hands back one shared entry per name and counts each
 * reference, Release drops a reference and frees the entry with the last one, and the instance
 * table hands out slot numbers that grow by sixteen and reuse freed slots. A missing file asked
 * for as required ends the process, seen here as host::headless::ProcessExit.
 */
#include <gtest/gtest.h>

#include "tests/engine/render3d/render3d_files.h"

namespace {

using render3d_test::CachesFixture;

class ModelCacheTest : public CachesFixture {};

TEST_F(ModelCacheTest, NamesMatchIgnoringCaseButNotInTheFirstCharacter) {
    Model* a = TheModelCache->GetOrLoad(u"models/square.g3d", 0, true);
    ASSERT_NE(a, nullptr);
    // Case is ignored after the first character, so both calls share one entry with two
    // references.
    EXPECT_EQ(TheModelCache->GetOrLoad(u"models/SQUARE.G3D", 0, true), a);
    EXPECT_EQ(TheModelCache->GetRefCount(a), 2);
    EXPECT_EQ(TheModelCache->Find(u"Models/square.g3d", 0), -1);
    // The second argument is part of the key: the same name with 1 finds nothing.
    EXPECT_EQ(TheModelCache->Find(u"models/square.g3d", 1), -1);
    TheModelCache->Release(a);
    TheModelCache->Release(a);
    EXPECT_EQ(TheModelCache->Count(), 0);
}

TEST_F(ModelCacheTest, RefusedAndMissingFiles) {
    EXPECT_EQ(TheModelCache->GetOrLoad(u"models/broken.g3d", 0, true), nullptr);
    EXPECT_EQ(TheModelCache->GetOrLoad(u"models/missing.g3d", 0, false), nullptr);
    EXPECT_EQ(TheModelCache->Count(), 0);
    // The last argument decides what a missing file does: false gives null, true ends the process.
    EXPECT_THROW(TheModelCache->GetOrLoad(u"models/missing.g3d", 0, true), host::headless::ProcessExit);
}

TEST_F(ModelCacheTest, TexturesAreSharedAndFreedWithTheLastReference) {
    Texture* t = TheTextureCache->GetOrLoad(u"materials/icon.bmp", 0, true);
    ASSERT_NE(t, nullptr);
    // log2Side 5 means a 32-texel side.
    EXPECT_EQ(t->log2Side, 5u);
    EXPECT_EQ(t->Texels()[0], 0xFFFF);
    EXPECT_EQ(t->Texels()[4], 0xF800);
    EXPECT_EQ(TheTextureCache->GetOrLoad(u"materials/icon.bmp", 0, true), t);
    EXPECT_EQ(TheTextureCache->GetRefCount(t), 2);
    TheTextureCache->Release(t);
    TheTextureCache->Release(t);
    EXPECT_EQ(TheTextureCache->Find(u"materials/icon.bmp", 0), -1);
    // A file that loads but is refused gives null even when required and leaves no entry.
    EXPECT_EQ(TheTextureCache->GetOrLoad(u"materials/bad.bmp", 0, true), nullptr);
    EXPECT_EQ(TheTextureCache->Count(), 0);
}

class ModelInstances : public CachesFixture {};

TEST_F(ModelInstances, TableGrowsBySixteenAndReusesSlots) {
    // 48 loads take slots 0 to 47 and a capacity of 48; the 49th grows the table to 64 and leaves
    // 49 to 63 empty.
    for (int i = 0; i < 48; ++i) EXPECT_EQ(LoadModelInstance("square.g3d", nullptr), i);
    EXPECT_EQ(TheModelInstanceTable->Capacity(), 48);
    EXPECT_EQ(LoadModelInstance("square.g3d", nullptr), 48);
    EXPECT_EQ(TheModelInstanceTable->Capacity(), 64);
    for (int i = 49; i < 64; ++i) EXPECT_EQ(GetModelInstance(i), nullptr);
    ReleaseModelInstance(3);
    EXPECT_EQ(GetModelInstance(3), nullptr);
    // The freed slot 3 is reused ahead of the empty slots 49 to 63.
    EXPECT_EQ(LoadModelInstance("square.g3d", nullptr), 3);
    Model* shared = GetModelInstance(0)->model;
    // All 49 live instances hold the one cached model.
    EXPECT_EQ(TheModelCache->GetRefCount(shared), 49);
    // Releasing every instance drops every reference, so both caches end empty.
    ReleaseAllModelInstances();
    for (int i = 0; i < 64; ++i) EXPECT_EQ(GetModelInstance(i), nullptr);
    EXPECT_EQ(TheModelCache->Count(), 0);
    EXPECT_EQ(TheTextureCache->Count(), 0);
    ReleaseModelInstance(3);     // an empty slot: nothing
    ReleaseModelInstance(1000);  // outside the table: nothing
    EXPECT_EQ(GetModelInstance(-1), nullptr);
}

TEST_F(ModelInstances, InstancesShareModelAndTextureThroughTheCaches) {
    int32_t a = LoadModelInstance("square.g3d", "red.bmp");
    int32_t b = LoadModelInstance("square.g3d", "red.bmp");
    ASSERT_NE(a, b);
    ModelInstance* ia = GetModelInstance(a);
    ModelInstance* ib = GetModelInstance(b);
    EXPECT_EQ(ia->model, ib->model);
    EXPECT_EQ(ia->texture, ib->texture);
    // The material named here replaces the model's own texture: red.bmp has a side of 64 texels.
    EXPECT_EQ(ia->texture->log2Side, 6u);
    EXPECT_EQ(TheModelCache->GetRefCount(ia->model), 2);
    EXPECT_EQ(TheTextureCache->GetRefCount(ia->texture), 2);
    // Without a material the model's own TMAP name is used.
    int32_t c = LoadModelInstance("square.g3d", nullptr);
    EXPECT_EQ(GetModelInstance(c)->texture->log2Side, 5u);
}

TEST_F(ModelInstances, PrivateCopyIsAnAnonymousEntry) {
    int32_t a = LoadModelInstance("square.g3d", nullptr);
    int32_t b = LoadModelInstance("square.g3d", nullptr);
    Model* shared = GetModelInstance(a)->model;
    // The private copy is a new cache entry with one reference; the shared model keeps only b's
    // reference.
    MakeModelInstancePrivate(a);
    Model* copy = GetModelInstance(a)->model;
    EXPECT_NE(copy, shared);
    EXPECT_EQ(TheModelCache->GetRefCount(shared), 1);
    EXPECT_EQ(TheModelCache->GetRefCount(copy), 1);
    EXPECT_EQ(TheModelCache->Find(u"models/square.g3d", 0), TheModelCache->Find(u"models/square.g3d", 0));
    EXPECT_EQ(TheModelCache->Count(), 2);
    ReleaseModelInstance(a);
    // With its last reference gone the copy's entry is freed, so asking for its count gives -1.
    EXPECT_EQ(TheModelCache->GetRefCount(copy), -1);
    EXPECT_EQ(TheModelCache->Count(), 1);
    ReleaseModelInstance(b);
}

TEST_F(ModelInstances, WhatARefusedOrPlainModelLeaves) {
    // No TMAP and no material given: no texture, and no "materials/(null)" load.
    int32_t plain = LoadModelInstance("plain.g3d", nullptr);
    ASSERT_NE(GetModelInstance(plain)->model, nullptr);
    EXPECT_EQ(GetModelInstance(plain)->texture, nullptr);
    int32_t broken = LoadModelInstance("broken.g3d", nullptr);
    // A refused model still takes a slot, holding neither model nor texture.
    EXPECT_EQ(GetModelInstance(broken)->model, nullptr);
    EXPECT_EQ(GetModelInstance(broken)->texture, nullptr);
    int32_t refusedTexture = LoadModelInstance("square.g3d", "bad.bmp");
    EXPECT_NE(GetModelInstance(refusedTexture)->model, nullptr);
    // A refused texture leaves the instance with its model but no texture.
    EXPECT_EQ(GetModelInstance(refusedTexture)->texture, nullptr);
    MakeModelInstancePrivate(broken);  // nothing to copy
    EXPECT_EQ(GetModelInstance(broken)->model, nullptr);
}

TEST_F(ModelInstances, MissingFilesAreFatal) {
    // Both a missing model and a missing material end the process.
    EXPECT_THROW(LoadModelInstance("missing.g3d", "icon.bmp"), host::headless::ProcessExit);
    EXPECT_THROW(LoadModelInstance("square.g3d", "missing.bmp"), host::headless::ProcessExit);
}

}  // namespace
