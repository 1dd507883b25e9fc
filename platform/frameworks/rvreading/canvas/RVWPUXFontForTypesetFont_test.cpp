/*
 * Takes a bold 11-point font from the shared cache, converts it and checks that the name, size and
 * boldness survive, and that a null font converts to null.
 */
#include "RVWPUXFontForTypesetFont.h"

#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/textlayout/RVWPFontCache.h"
#include "platform/ui/UXFont.h"

#include <gtest/gtest.h>

TEST(RVWPUXFontForTypesetFont, KeepsTheFaceAndSize) {
    Ref<GFFont> typeset = RVWPFontCache::sharedCache()->fontWithName_size_bold_italic("DejaVu Serif", 11, true, false);
    ASSERT_TRUE(typeset);
    Ref<UXFont> font = RVWPUXFontForTypesetFont(typeset.get());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->gfFont()->name(), typeset->name());
    EXPECT_EQ(font->pointSize(), 11);
    EXPECT_TRUE(font->gfFont()->isBold());
    EXPECT_EQ(RVWPUXFontForTypesetFont(nullptr), nullptr);
}
