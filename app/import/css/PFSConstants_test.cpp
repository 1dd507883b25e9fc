/*
 * Pins down the colour and language lookups with names that are present, missing or differently
 * spelled.
 */
#include "app/import/css/PFSConstants.h"

#include <gtest/gtest.h>

namespace {

TEST(PFSConstants, ColoursAndLanguages) {
    EXPECT_EQ(PFSConstants::colorTable().size(), 140u);
    EXPECT_EQ(PFSConstants::colorForName("navy"), 0x000080u);
    EXPECT_EQ(PFSConstants::colorForName("Navy"), 0u);
    // Black is really 0, the same answer a missing name such as "Navy" gets; findcolorInfo tells
    // the two apart by returning null.
    EXPECT_EQ(PFSConstants::colorForName("black"), 0u);
    EXPECT_EQ(PFSConstants::colorForName("navyblue"), 0x9FAFDFu);
    EXPECT_EQ(PFSConstants::findcolorInfo("lightgray"), nullptr);
    EXPECT_EQ(PFSConstants::findcolorInfo("slategray"), nullptr);
    EXPECT_EQ(PFSConstants::findcolorInfo("grey"), nullptr);
    EXPECT_EQ(PFSConstants::colorForName("lightgrey"), 0xD3D3D3u);
    // A tag matches as a prefix, so the rest of the text is ignored; "de-AT" starts with no listed
    // tag and gets the default.
    EXPECT_EQ(PFSConstants::languageForString("en-GB-oxendict"), "en_GB");
    EXPECT_EQ(PFSConstants::languageForString("de-AT"), "en_US");
    EXPECT_EQ(PFSConstants::languageForString("pt-BR"), "pt_BR");
    EXPECT_EQ(PFSConstants::languageForString(""), "en_US");
}

}  // namespace
