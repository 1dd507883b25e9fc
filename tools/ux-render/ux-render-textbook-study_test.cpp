// Study mode over a textbook package the test writes, its highlight made through the book's annotation
// controller: the top card shows the highlighted passage on its white front and, after a tap and 0.6 s, the
// note on its back.

#include "tools/ux-render/UXRenderTextbookTest.h"


#include <algorithm>

namespace {

// The render() below hides the base class's functions of that name, so a test with a tree of its
// own has to call UXRenderTextbookTest::render by its full name.
class UXRenderTextbookStudy : public UXRenderTextbookTest {
protected:
    UXRenderTextbookStudy() : UXRenderTextbookTest("ux-render-textbook-study-") {}

    int render(const std::string& gestures = "") {
        return UXRenderTextbookTest::render(R"({"package": "Cells.folians", "screen": "study", "chapter": 1, "annotations": [)"
                                            R"({"chapter": 1, "text": "smallest", "style": 3, "note": "The least of it"}]})",
                                            gestures);
    }
    // Pixels of the card's body area (the middle of the screen) that are white, and that are dark (text).
    std::pair<size_t, size_t> whiteAndDark() const {
        // Samples every fourth pixel both ways: 156 columns by 68 rows, 10608 samples in all. The
        // tests' limit of 1000 white samples is therefore about a tenth of the area.
        size_t white = 0, dark = 0;
        for (size_t x = 200; x < 824; x += 4)
            for (size_t y = 250; y < 520; y += 4) {
                const GFPixel p = image->pixelAt(x, y);
                // Colours and middle greys, such as the softened edges of letters, count as
                // neither white nor dark.
                if (p.red > 235 && p.green > 235 && p.blue > 235) ++white;
                if (p.red < 90 && p.green < 90 && p.blue < 90) ++dark;
            }
        return {white, dark};
    }
};

}  // namespace

TEST_F(UXRenderTextbookStudy, TheTopCardShowsThePassageAndATapTurnsItToTheNote) {
    textbookfixture::write(textbookfixture::contentPackage(), at("Cells.folians"));
    ASSERT_EQ(render(), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(line["screen"].string(), "study") << read("stdout");
    EXPECT_EQ(line["cards"].longLongValue(), 1);
    EXPECT_EQ(line["front"].string(), "smallest");
    EXPECT_FALSE(line["flipped"].boolValue());
    const auto [white, dark] = whiteAndDark();
    EXPECT_GT(white, 1000u) << "the white card in the middle";
    EXPECT_GT(dark, 20u) << "the passage's text on it";
    const OBArray& bar = line["colorBar"].array();
    // The bar's numbers are indexed below, and printStudy leaves the key out when there is no top
    // card.
    ASSERT_EQ(bar.size(), 4u) << read("stdout");
    EXPECT_GT(bar[3].doubleValue(), 20) << "the colour bar runs beside the passage";
    // Two pixels in from the bar's left edge and halfway down, clear of its ends.
    const GFPixel p = image->pixelAt(size_t(bar[0].doubleValue() + 2), size_t(bar[1].doubleValue() + bar[3].doubleValue() / 2));
    // The spread between the strongest and weakest channel is 0 for white, grey or black, so a
    // sample that missed the bar and hit the card would fail.
    EXPECT_GT(std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue}), 40) << "in the highlight's colour";

    // A new run of the whole screen, with the tap on the card. The wait gives the turn time to
    // finish before the line is printed.
    ASSERT_EQ(render(R"([{"tap": [512, 384]}, {"wait": 0.6}])"), 0) << read("stderr");
    EXPECT_TRUE(line["flipped"].boolValue()) << read("stdout");
    EXPECT_EQ(line["back"].string(), "The least of it");
    const auto [whiteBack, darkBack] = whiteAndDark();
    EXPECT_GT(whiteBack, 1000u);
    // Both counts cover the same sampled area, so `dark` from the first run can be compared
    // directly.
    EXPECT_GT(darkBack, dark) << "the longer note darkens more of the card than the one word";
}

TEST_F(UXRenderTextbookStudy, ADeckSwipedOnceShowsTheNextCardInItsColour) {
    textbookfixture::write(textbookfixture::contentPackage(), at("Cells.folians"));
    const std::string tree = R"({"package": "Cells.folians", "screen": "study", "chapter": 1, "annotations": [)"
                             R"({"chapter": 1, "text": "smallest", "style": 3}, {"chapter": 1, "text": "Membranes", "style": 1}]})";
    // Captures by reference, so each call reads the latest render's line and image.
    auto barColour = [&] {
        const OBArray& bar = line["colorBar"].array();
        return bar.size() == 4 ? image->pixelAt(size_t(bar[0].doubleValue() + 2), size_t(bar[1].doubleValue() + bar[3].doubleValue() / 2))
                               : GFPixel{};
    };
    ASSERT_EQ(UXRenderTextbookTest::render(tree), 0) << read("stderr");
    EXPECT_EQ(line["cards"].longLongValue(), 2) << read("stdout");
    EXPECT_EQ(line["front"].string(), "smallest");
    const GFPixel first = barColour();

    // Starts at x 700 and moves 450 to the left at the same height. The wait lets the next card
    // come to rest before its colour is sampled.
    ASSERT_EQ(UXRenderTextbookTest::render(tree, R"([{"swipe": [700, 384, -450, 0]}, {"wait": 1.5}])"), 0) << read("stderr");
    EXPECT_EQ(line["front"].string(), "Membranes") << "the next card on top: " << read("stdout");
    const GFPixel next = barColour();
    // Sums the differences of the three channels. If the bar were missing from both runs, both
    // colours would be GFPixel{}, the sum 0, and the test would still fail.
    EXPECT_GT(std::abs(int(first.red) - int(next.red)) + std::abs(int(first.green) - int(next.green)) +
                  std::abs(int(first.blue) - int(next.blue)),
              60)
        << "in the next card's colour";
}
