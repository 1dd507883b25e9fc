/*
 * Checks the cut on small texts with a maximum depth of 2, then on very deep nesting with the
 * default maximum. Where a cut is made, the whole remaining text is compared, so a range off by
 * one byte shows.
 */
#include "app/import/reader/PFXXmlDepthBound.h"

#include <gtest/gtest.h>

namespace {

std::string nested(const std::string& name, size_t depth, const std::string& inside = "x") {
    std::string out;
    for (size_t i = 0; i < depth; ++i) out += "<" + name + ">";
    out += inside;
    for (size_t i = 0; i < depth; ++i) out += "</" + name + ">";
    return out;
}

TEST(PFXXmlDepthBound, ElementsPastTheDepthAreCutAndTheRestKept) {
    struct Case {
        const char* name;
        std::string xml;
        unsigned depth;
        std::optional<std::string> kept;
        uint64_t elements;
    } cases[] = {
        {"within the bound nothing is copied", "<a><b>t</b><c/></a>", 2, std::nullopt, 0},
        {"one level too deep", "<a><b><c>t</c></b>after</a>", 2, "<a><b></b>after</a>", 1},
        {"an empty element too deep", "<a><b><c/>t</b></a>", 2, "<a><b>t</b></a>", 1},
        {"two cut subtrees", "<a><b><c/></b><b><d><e/></d></b></a>", 2, "<a><b></b><b></b></a>", 2},
        {"markup in comments, CDATA, attributes and instructions is not counted",
         "<!DOCTYPE a [<!ELEMENT a ANY>]><a t=\"<b>\"><!-- <b><b> --><![CDATA[<b><b>]]><?p <b>?><b>t</b></a>", 2,
         std::nullopt, 0},
        {"a cut that never closes ends the text", "<a><b><c>", 2, "<a><b>", 1},
    };
    for (const Case& c : cases) {
        std::optional<PFXXmlDepthBound::Cut> cut = PFXXmlDepthBound::cutPastDepth(c.xml, c.depth);
        ASSERT_EQ(cut.has_value(), c.kept.has_value()) << c.name;
        // A row without a cut has no bytes to compare, and its elements value is not read.
        if (!cut) continue;
        EXPECT_EQ(cut->bytes, *c.kept) << c.name;
        // Only outermost elements count: d with e inside it adds one, which together with the
        // empty c makes 2.
        EXPECT_EQ(cut->elements, c.elements) << c.name;
    }
}

TEST(PFXXmlDepthBound, AHundredThousandLevelsCostOnePass) {
    const std::string xml = "<r>" + nested("g", 100000) + "<p>after</p></r>";
    std::optional<PFXXmlDepthBound::Cut> cut = PFXXmlDepthBound::cutPastDepth(xml);
    ASSERT_TRUE(cut);
    // r is level 1, so 249 g elements fill levels 2 to 250. The next g goes with its content, the
    // x included, while p starts at depth 1 and stays.
    EXPECT_EQ(cut->bytes, "<r>" + nested("g", PFXXmlDepthBound::kMaximumDepth - 1, "") + "<p>after</p></r>");
}

}  // namespace
