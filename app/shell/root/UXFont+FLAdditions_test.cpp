// The font's trait forms on this release: the family's bold and italic faces at the same size.
#include "app/shell/root/UXFont+FLAdditions.h"

#include <gtest/gtest.h>

namespace {

TEST(UXFontFLAdditions, TheSameFontWithOtherTraits) {
    struct Row {
        uint32_t traits;
        bool bold, italic;
    };
    // The last row combines bits 1 and 2 into 3, which only passes if each bit is read on its own
    // rather than compared as a whole value.
    const Row rows[] = {{0, false, false},
                        {UXFontDescriptorTraitBold, true, false},
                        {UXFontDescriptorTraitItalic, false, true},
                        {UXFontDescriptorTraitBold | UXFontDescriptorTraitItalic, true, true}};
    Ref<UXFont> regular = UXFont::systemFontOfSize(15);
    for (const Row& row : rows) {
        // Each row starts from the same regular font, so no trait can carry over from the row
        // before.
        Ref<UXFont> font = fontWithSymbolicTraits(regular.get(), row.traits);
        // Stops here on a null font, which the next lines would dereference.
        ASSERT_TRUE(font);
        EXPECT_EQ(font->pointSize(), 15);
        EXPECT_EQ(font->familyName(), regular->familyName());
        EXPECT_EQ(font->gfFont()->isBold(), row.bold) << row.traits;
        EXPECT_EQ(font->gfFont()->isItalic(), row.italic) << row.traits;
    }
    Ref<UXFont> bold = boldFont(regular.get());
    EXPECT_TRUE(bold->gfFont()->isBold());
    EXPECT_EQ(bold->pointSize(), 15);
    // No font in gives no font out, before the release is even looked at.
    EXPECT_FALSE(fontWithSymbolicTraits(nullptr, UXFontDescriptorTraitBold));
}

}  // namespace
