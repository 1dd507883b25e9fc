/*
 * Tests the label through its attributed line and through real pixels. A picker delegate accepts
 * the words of a fixed set; the first test reads back which ranges carry the highlighted font, and
 * the second draws into an image and counts pixels by colour.
 */
#include "app/textbook/search/HXLabelWithWordHighlights.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class TPicker : public OBObject, public HXLabelWithWordHighlightsDelegate {
public:
    // Matches the whole word exactly, case included.
    bool shouldHighlightWord(const std::string& word) override { return picked.count(word) > 0; }
    std::set<std::string> picked;
};

// The ranges drawn in the highlighted font.
std::vector<GFRange> highlightedRanges(const HXLabelWithWordHighlights& label) {
    std::vector<GFRange> out;
    Ref<GFAttributedString> line = label.attributedLine();
    if (!line) return out;
    // The font marks a highlighted run because the default fonts differ, regular against bold; the
    // default colours are both black and could not tell the runs apart.
    const OBValue bold(label.highlightedTextFont()->gfFont());
    line->enumerateAttributes({0, int64_t(line->length())}, [&](const OBDictionary& a, GFRange range) {
        if (a[GFFontAttributeName] == bold) out.push_back(range);
    });
    return out;
}

}  // namespace

TEST(HXLabelWithWordHighlights, PickedWordsTakeTheHighlightAtTheirOwnPlaces) {
    Ref<HXLabelWithWordHighlights> label = HXLabelWithWordHighlights::make({{0, 0}, {200, 30}});
    Ref<TPicker> picker = adopt(new TPicker());
    picker->picked = {"wall"};
    label->setDelegate(picker.get());
    // Ranges are location and length in UTF-16 units: in "cell\twall\nwall" the words start at 0,
    // 5 and 10.
    struct Case {
        const char* text;
        std::vector<GFRange> highlighted;
    } cases[] = {
        {"cell  wall", {{6, 4}}},         // both spaces stay
        {" wall cell", {{1, 4}}},         // a leading space keeps the word's place
        {"cell\twall\nwall", {{5, 4}, {10, 4}}},
        {"cell", {}},
        {"", {}},
    };
    // One label serves all the cases, so a range left over from the text before would show up too.
    for (const Case& c : cases) {
        label->setText(c.text);
        const auto got = highlightedRanges(*label);
        // Stops before the loop below could index past the end of the expected ranges.
        ASSERT_EQ(got.size(), c.highlighted.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].location, c.highlighted[i].location) << c.text;
            EXPECT_EQ(got[i].length, c.highlighted[i].length) << c.text;
        }
    }
    // Four letters, two spaces and four letters make 10; merging the spaces would give 9.
    label->setText("cell  wall");
    EXPECT_EQ(label->attributedLine()->length(), 10) << "each white-space character is one space";
    label->setDelegate(nullptr);
    EXPECT_TRUE(highlightedRanges(*label).empty()) << "no delegate, no highlight";
}

TEST(HXLabelWithWordHighlights, DrawsTheLineWithItsHighlightedWordInItsColour) {
    Ref<HXLabelWithWordHighlights> label = HXLabelWithWordHighlights::make({{0, 0}, {200, 30}});
    Ref<TPicker> picker = adopt(new TPicker());
    picker->picked = {"wall"};
    label->setDelegate(picker.get());
    label->setHighlightedTextColor(UXColor::redColor());
    label->setText("cell wall");
    // The label draws into the current graphics context, so the image's context has to be pushed
    // before the direct call to drawRect and popped after it.
    Ref<GFImage> image = GFImage::makeByDrawing({200, 30}, 1, false, [&](GFContext& c) {
        UXGraphicsPushContext(&c);
        label->drawRect(label->bounds());
        UXGraphicsPopContext();
    });
    size_t red = 0, dark = 0;
    for (size_t y = 0; y < 30; ++y)
        for (size_t x = 0; x < 200; ++x) {
            const GFPixel p = image->pixelAt(x, y);
            // Skips the background and the fainter glyph edges, whose colour says little.
            if (p.alpha < 128) continue;
            // Each comparison adds 0 or 1. Red needs a high red channel and dark a low one, so no
            // pixel counts as both.
            red += p.red > 150 && p.green < 100 && p.blue < 100;
            dark += p.red < 100 && p.green < 100 && p.blue < 100;
        }
    EXPECT_GT(red, 10u) << "the picked word in red";
    EXPECT_GT(dark, 10u) << "the rest in black";
}
