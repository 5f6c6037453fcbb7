/*
 * Checks the byte-to-UTF-16 conversions: bytes widen as unsigned values, wide characters narrow to
 * their low byte, and the allocating form returns memory freed with MemoryManager::Free.
 */
#include "engine/core/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/memory_manager.h"

namespace {

TEST(Strings, NarrowToWideWidensEveryByte) {
    const char narrow[] = "A\x7f\x80\xe9\xff";
    char16_t wide[sizeof narrow] = {};
    // Preset so the check below proves the terminator was written.
    wide[5] = u'?';
    NarrowToWide(wide, narrow);
    EXPECT_EQ(std::u16string(wide), u"A\u007f\u0080\u00e9\u00ff");
    EXPECT_EQ(wide[5], u'\0');  // terminator copied
}

TEST(Strings, WideToNarrowKeepsTheLowByte) {
    const char16_t wide[] = u"A\u00e9\u0141\u2041z";
    char narrow[sizeof wide / sizeof wide[0]];
    WideToNarrow(wide, narrow);
    // U+0141 and U+2041 both keep low byte 0x41.
    EXPECT_EQ(std::string(narrow, 5), std::string("A\xe9\x41\x41z", 5));
    EXPECT_EQ(narrow[5], '\0');
}

TEST(Strings, NarrowToWideAlloc) {
    char16_t* wide = NarrowToWideAlloc("race\\setup.txt\xb0");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"race\\setup.txt\u00b0");
    MemoryManager::Free(wide);

    char16_t* empty = NarrowToWideAlloc("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], u'\0');
    MemoryManager::Free(empty);

    // Null input yields null.
    EXPECT_EQ(NarrowToWideAlloc(nullptr), nullptr);
}

}  // namespace
