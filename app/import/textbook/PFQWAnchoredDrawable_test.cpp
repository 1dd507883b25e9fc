/*
 * Reads small books holding one anchored object and checks the gutter item that ends up in the
 * flow body. The helper builds the markup from the gutter's attributes, image width and anchor
 * name; the tests vary these and compare stage position, order, anchor index and background size.
 * The gutter is 100 wide with 4pt padding in the placement cases, so the expected numbers follow
 * from the image width alone.
 */
#include "app/import/textbook/PFQWAnchoredDrawable.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/textbook/widgets/HXWGutterInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using pfqwtest::PlacedRead;

// The anchor stands between "Te" and "xt", so its body character index is 2. The two images differ
// in size, 300 by 200 in the normal part and 50 high in the gutter part, which lets a test tell
// which one it was given.
std::string anchored(const std::string& gutterAttributes, const char* imageWidth, const char* anchorRef) {
    return std::string("<p>Te<a id=\"here\" style=\"-folians-layout-hint: anchor\"/>xt</p>"
                       "<object type=\"application/x-folians+anchored\" data-anchor-ref=\"") + anchorRef +
           "\"><object type=\"application/x-folians+anchorednormal\"><img width=\"300\" height=\"200\"/></object>"
           "<object type=\"application/x-folians+anchoredgutter\" " + gutterAttributes +
           "><img width=\"" + imageWidth + "\" height=\"50\"/><p>Caption</p></object></object><p>After</p>";
}

TEST(PFQWAnchoredDrawable, AGutterAsideStandsBesideItsAnchorInTheFlow) {
    struct Case {
        const char* name;
        std::string body;
        double stageX;
        uint64_t order;
        bool ordered;
    };
    const std::string geometry = "data-geometry=\"affineGeometry(100, 80, 1,0,0,1, 5, 6)\" style=\"padding: 4pt\"";
    // The stage's x is half the room left over, but at least the padding: a 40 wide image gives
    // (100 - 40) / 2 = 30, a 92 wide one gives 4, which equals the padding, and a 150 wide one
    // would give -25 and is held at 4.
    const Case cases[] = {
        {"a narrow image is centred", anchored(geometry, "40", "here"), 30, 0, false},
        {"an image as wide as the gutter inside the padding sits at the padding", anchored(geometry, "92", "here"), 4, 0,
         false},
        {"a wider image sits at the padding", anchored(geometry, "150", "here"), 4, 0, false},
        {"a gutter order orders the storage", anchored(geometry + " data-gutter-order=\"7\"", "40", "here"), 30, 7, true},
        {"an anchor no element names comes last", anchored(geometry, "40", "missing"), 30,
         uint64_t(std::numeric_limits<int64_t>::max()), false},
    };
    for (const Case& c : cases) {
        PlacedRead read(c.body, 1, {});
        HXModelContentNodeBody* flow = read.state->flowState()->contentNodeBody();
        // The vector keeps its references for the whole pass, so the raw gutter pointer taken from
        // it below stays valid.
        std::vector<Ref<OBObject>> gutters = flow->gutterDrawables();
        ASSERT_EQ(gutters.size(), 1u) << c.name;
        auto* gutter = dynamic_cast<HXWGutterInfo*>(gutters[0].get());
        ASSERT_TRUE(gutter) << c.name;
        ASSERT_TRUE(gutter->stageInfo() && gutter->associatedInfo()) << c.name;
        // The 5 and 6 at the end of the geometry do not show up in the stage's position: x comes
        // from the centring and y is the top padding.
        EXPECT_EQ(gutter->stageInfo()->geometry()->position().x, c.stageX) << c.name;
        EXPECT_EQ(gutter->stageInfo()->geometry()->position().y, 4) << c.name;
        // A width of 300 proves that the associated drawable came from the normal part, since no
        // gutter image in the cases is that wide.
        EXPECT_EQ(gutter->associatedInfo()->geometry()->size().width, 300) << c.name;
        EXPECT_EQ(gutter->gutterOrder(), c.order) << c.name;
        EXPECT_EQ(flow->gutterDrawableStorage()->shouldUseGutterOrder(), c.ordered) << c.name;
        // The index is checked only where the expected order is 0, which leaves out the case with
        // an explicit order of 7 and the one whose anchor is missing and which expects the largest
        // int64 value.
        if (c.order == 0) {
            EXPECT_EQ(flow->bodyCharIndexOfGutterDrawable(gutter), 2u) << c.name;
        }
        // The state must also lead back from the associated drawable to the very same gutter
        // object, not to an equal one.
        EXPECT_EQ(read.state->gutterInfoForAssociatedInfo(gutter->associatedInfo()), gutter) << c.name;
        // The page shows the normal part's drawable inline, not the gutter's image.
        auto attachments = [](RVWPStorage* storage) {
            size_t count = 0;
            storage->enumerateAttachmentsInTextRange_usingBlock(storage->range(), [&](RVWPAttachment*, uint64_t) { ++count; });
            return count;
        };
        EXPECT_EQ(attachments(read.paginatedText()), 1u) << c.name;
    }
}

TEST(PFQWAnchoredDrawable, AGutterWithoutGeometryOrImageMakesNothing) {
    // The first body has an image and a caption but no data-geometry; the second is a gutter part
    // alone, with a geometry and a caption but no image.
    const std::string cases[] = {
        anchored("style=\"padding: 4pt\"", "40", "here"),
        "<object type=\"application/x-folians+anchored\"><object type=\"application/x-folians+anchoredgutter\" "
        "data-geometry=\"affineGeometry(100, 80, 1,0,0,1, 0, 0)\"><p>Only text</p></object></object>",
    };
    for (const std::string& body : cases) {
        PlacedRead read(body, 1, {});
        EXPECT_TRUE(read.state->flowState()->contentNodeBody()->gutterDrawables().empty()) << body;
    }
}

}  // namespace

namespace {

using pfqwtest::PlacedRead;

// The background is the image inside the padding, no wider than the gutter, centred; the book's fill over
// the sheet's widget background style.
TEST(PFQWAnchoredDrawable, AGuttersBackgroundHoldsItsImageInsideThePadding) {
    // The width is the image plus the padding on both sides, capped at the gutter's 100, and x is
    // half of what remains: 40 + 8 = 48 leaves (100 - 48) / 2 = 26, 92 + 8 = 100 leaves 0, and 150
    // + 8 = 158 is cut to 100, again at 0.
    struct Case {
        const char* name;
        const char* imageWidth;
        const char* style;
        double width, x;
        bool ownFill;
    } cases[] = {
        {"a narrow image", "40", "padding: 4pt", 48, 26, false},
        {"an image as wide as the gutter inside the padding", "92", "padding: 4pt", 100, 0, false},
        {"a wider image: the gutter's width", "150", "padding: 4pt", 100, 0, false},
        {"the book's fill", "40", "padding: 4pt; fill: #ff0000", 48, 26, true},
    };
    for (const Case& c : cases) {
        const std::string attributes =
            std::string("data-geometry=\"affineGeometry(100, 80, 1,0,0,1, 5, 6)\" style=\"") + c.style + "\"";
        PlacedRead read(anchored(attributes, c.imageWidth, "here"), 1, {});
        std::vector<Ref<OBObject>> gutters = read.state->flowState()->contentNodeBody()->gutterDrawables();
        ASSERT_EQ(gutters.size(), 1u) << c.name;
        auto* gutter = dynamic_cast<HXWGutterInfo*>(gutters[0].get());
        // A missing gutter gives a null background, so the one assertion below covers both and
        // stops the test before either is dereferenced.
        auto* background = gutter ? dynamic_cast<RVDShapeInfo*>(gutter->backgroundShape()) : nullptr;
        ASSERT_TRUE(background) << c.name;
        EXPECT_EQ(background->geometry()->size().width, c.width) << c.name;
        EXPECT_EQ(background->geometry()->size().height, 58) << c.name << ": the image's 50 and twice the padding";
        EXPECT_EQ(background->geometry()->position().x, c.x) << c.name;
        RVSStylesheet* sheet = read.state->flowState()->stylesheet();
        Ref<RVSStyle> base = sheet->styleWithIdentifier("RVWWidgetBackgroundShapeStyle");
        ASSERT_TRUE(base) << c.name << ": made once in the sheet";
        RVDShapeStyle* style = background->shapeStyle();
        ASSERT_TRUE(style) << c.name;
        EXPECT_TRUE(style->valueForProperty(517).objectPointer()) << c.name << ": the default stroke";
        // Pointers are compared, not colours: without a fill in the CSS the background must share
        // the base style's very object for property 516, and with one it must hold a different
        // object.
        EXPECT_EQ(style->valueForProperty(516).objectPointer() != base->valueForProperty(516).objectPointer(), c.ownFill)
            << c.name;
    }
}

}  // namespace
