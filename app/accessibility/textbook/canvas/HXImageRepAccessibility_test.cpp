/*
 * Checks the order, the skipping of empty sources and the length limit of HXAXImageLabelChain,
 * using numbered sources that record when they are asked.
 */
#include "app/accessibility/textbook/canvas/HXAXImageLabelChain.h"

#include <gtest/gtest.h>

TEST(HXImageRepAccessibility, TheFirstSourceWithALabelWinsAndLaterOnesAreNotAsked) {
    std::vector<int> asked;
    auto source = [&](int n, std::string text) {
        // The text is copied into the source, while asked is shared by reference so that every
        // call lands in one list.
        return HXAXImageLabelChain::Source([&asked, n, text] {
            asked.push_back(n);
            return text;
        });
    };
    EXPECT_EQ(HXAXImageLabelChain::label({source(1, ""), source(2, "A heron"), source(3, "never asked")}), "A heron");
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    // A null source is passed over like an empty one.
    EXPECT_EQ(HXAXImageLabelChain::label({source(1, ""), nullptr, source(3, "")}), "") << "no label: the image is then ignored";
    EXPECT_EQ(HXAXImageLabelChain::label({}), "");
    EXPECT_EQ(HXAXImageLabelChain::label({source(1, std::string(3000, 'x'))}).size(), 1024u) << "a book's description is bounded";
    // Percent signs in a book's text must come out unchanged, not be taken as format directives.
    EXPECT_EQ(HXAXImageLabelChain::label({source(1, "50%@ of %s")}), "50%@ of %s");
}
