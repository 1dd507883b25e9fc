/*
 * Runs the controller in a visible window and checks its sizes, pixels, styles and read-only
 * state. Most tests go through show(), which sets the limits, lays out and pumps the queue until
 * the owner has recorded a size; the tests then compare the owner's list with the view, the text
 * box and the canvas. The owner's list is shared by all controllers of a test, so show() empties
 * it each time. The tests tear their controllers down themselves.
 */
#include "RVWSelfContainedWPViewController.h"

#include "app/textbook/widgets/RVWSelfContainedWPViewControllerDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/infos/RVDMutableInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVWPShapeLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The controller's own constants are local to its source file, so the numbers are repeated and
// have to agree with it.
constexpr int32_t kFontSize = 17, kFontColor = 18, kAlignment = 86;

// Keeps the reported sizes in order, so a test can check how often a size was told as well as its
// value.
class TOwner : public OBObject, public RVWSelfContainedWPViewControllerDelegate {
public:
    void selfContainedWPViewController_didChangeSize(OBObject*, GFSize size) override { sizes.push_back(size); }
    std::vector<GFSize> sizes;
    static void obRegister(OBRegistry& r) {
        r.def<TOwner, OBObject>("TRVWSelfContainedOwner").adopts(RVWSelfContainedWPViewControllerDelegateProtocol);
    }
};

class RVWSelfContainedWPViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test but the class is registered once per process; the static's
        // initialiser does it on the first run.
        static const bool once = (TOwner::obRegister(OBRegistry::shared()), true);
        (void)once;
        owner = adopt(new TOwner());
        window = makeVisibleWindow({400, 600});
        sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        // Body sets 12 points but no colour or alignment, and Bold sets nothing; the copy test
        // relies on both staying like that.
        body->setValue_forProperty(OBValue(12.0), kFontSize);
        bold = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Bold", nullptr, false);
        sheet->addStyle(body.get());
        sheet->addStyle(bold.get());
    }
    Ref<RVWPStorage> storage(std::string_view text) {
        Ref<RVWPStorage> s = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), text, RVWPStorageKindTextBox, sheet.get(), body.get());
        // One character with a character style beside text that has only its paragraph style takes
        // restyle() through both of its passes. The text needs at least one character for this.
        s->setCharacterStyle_range(bold.get(), {0, 1});
        return s;
    }
    // A controller of the storage in the window, laid out in the frame until it reported a size.
    Ref<RVWSelfContainedWPViewController> show(RVWPStorage* s, float size, GFRect frame, double maximum = 0, bool truncate = false,
                                               double minimum = 0) {
        Ref<RVWSelfContainedWPViewController> c =
            RVWSelfContainedWPViewController::makeWithStorage_fontSize_textColor(s, size, UXColor::redColor().get());
        // Limits and truncation come before the first layout, because the text box takes the
        // truncation flag when it is built.
        c->setDelegate(owner.get());
        c->setMinimumHeight(minimum);
        c->setMaximumHeight(maximum);
        c->setShouldTruncateText(truncate);
        window->addSubview(c->view());
        // Sizes left by an earlier controller of the same test would end the wait below too soon.
        owner->sizes.clear();
        c->layoutWithFrame(frame);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !owner->sizes.empty(); }));
        // A first report can be followed by another layout; draining lets it finish before the
        // test looks at the result.
        OBTestPump::drain();
        return c;
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet;
    Ref<RVWPParagraphStyle> body;
    Ref<RVWPCharacterStyle> bold;
    Ref<TOwner> owner;
    Ref<UXWindow> window;
};

TEST_F(RVWSelfContainedWPViewControllerTest, TheViewGrowsToItsTextAndTellsEachHeightOnce) {
    struct Case { const char* text; float size; };
    std::vector<double> heights;
    for (const Case& k : {Case{"One line", 20}, Case{"One\nTwo\nThree", 20}, Case{"One line", 40}}) {
        // A height of 10 is too small for these texts, so the height reported has to come from the
        // text.
        Ref<RVWSelfContainedWPViewController> c = show(storage(k.text).get(), k.size, {{0, 0}, {300, 10}});
        // One report, although the callback measures the text again at 298 points: the second pass
        // finds the same height.
        ASSERT_EQ(owner->sizes.size(), 1u) << k.text;
        EXPECT_EQ(owner->sizes[0].width, 300) << k.text;
        EXPECT_GT(owner->sizes[0].height, k.size) << k.text;
        EXPECT_EQ(c->view()->frame().size.height, owner->sizes[0].height) << k.text;
        // Laying out again at the same width finds the same height and tells nothing.
        c->layoutWithFrame(c->view()->frame());
        // No report is expected here, so the queue is emptied rather than waited on.
        OBTestPump::drain();
        EXPECT_EQ(owner->sizes.size(), 1u) << k.text;
        heights.push_back(owner->sizes[0].height);
        c->teardown();
    }
    // The factors leave room for spacing and rounding: about 3 is expected for three lines and
    // about 2 for the doubled font size.
    EXPECT_GT(heights[1], 2.5 * heights[0]);  // three lines
    EXPECT_GT(heights[2], 1.5 * heights[0]);  // twice the font size
}

TEST_F(RVWSelfContainedWPViewControllerTest, TheTextIsDrawnInItsColour) {
    window->setBackgroundColor(UXColor::whiteColor());
    Ref<RVWSelfContainedWPViewController> c = show(storage("MMMMMM").get(), 30, {{20, 40}, {300, 10}});
    // Gives the window time to be drawn before the screen is captured.
    OBTestPump::runFor(0.1);
    // At scale 1 a pixel is a point, so the view's frame can index the image directly.
    Ref<GFImage> image = UXWindow::screenImage(1)->gfImage();
    const GFRect frame = c->view()->frame();
    int red = 0, other = 0;
    for (size_t y = size_t(GFRectGetMinY(frame)); y < size_t(GFRectGetMaxY(frame)); ++y)
        for (size_t x = size_t(GFRectGetMinX(frame)); x < size_t(GFRectGetMaxX(frame)); ++x) {
            const GFPixel p = image->pixelAt(x, y);
            // Glyph edges blend red with white, such as 255, 128, 128, and count as neither. A red
            // part below 150 can come from neither colour nor their blend.
            if (p.red > 200 && p.green < 80 && p.blue < 80) ++red;
            else if (p.red < 150) ++other;
        }
    EXPECT_GT(red, 50) << "the glyphs, in red";
    EXPECT_EQ(other, 0) << "no glyph in another colour";
    // Ten points below the view the window is still white, so the text has not run out of its
    // frame.
    EXPECT_TRUE(image->pixelAt(size_t(GFRectGetMidX(frame)), size_t(GFRectGetMaxY(frame) + 10)).isNear({255, 255, 255, 255}, 2));
    c->teardown();
}

TEST_F(RVWSelfContainedWPViewControllerTest, TheBoxKeepsItsFloorAndTheCanvasIsTwoPointsNarrower) {
    struct Case { double minimum, editorHeight; };
    // Minimums of 0 and 5 lie under the box's floor of 20 and give 20; 50 lies above it and is
    // used as it is.
    for (const Case& k : {Case{0, 20}, Case{50, 50}, Case{5, 20}}) {
        Ref<RVWSelfContainedWPViewController> c = show(storage("One").get(), 10, {{0, 0}, {300, 200}}, 0, false, k.minimum);
        EXPECT_EQ(c->editorGeometry()->size(), (GFSize{298, k.editorHeight})) << k.minimum;
        // The canvas follows the text's height, not the box's, with the width reduced from 300 to
        // 298.
        EXPECT_EQ(c->icc()->canvas()->unscaledSize(), (GFSize{298, owner->sizes.back().height})) << k.minimum;
        // Holds for the minimum of 50 too: it raises the box, not the height reported.
        EXPECT_LT(owner->sizes.back().height, 20) << "a line of 10 points";
        c->teardown();
    }
}

TEST_F(RVWSelfContainedWPViewControllerTest, TheMaximumHeightHolds) {
    for (bool truncate : {false, true}) {
        // Ten lines of 20-point text need over 200 points, so the maximum of 100 applies with and
        // without truncation.
        Ref<RVWSelfContainedWPViewController> c =
            show(storage("1\n2\n3\n4\n5\n6\n7\n8\n9\n10").get(), 20, {{0, 0}, {300, 300}}, 100, truncate);
        ASSERT_FALSE(owner->sizes.empty());
        // Checks the intermediate reports as well as the last.
        for (GFSize size : owner->sizes) EXPECT_EQ(size.height, 100) << truncate;
        EXPECT_EQ(c->view()->frame().size.height, 100) << truncate;
        EXPECT_EQ(c->shapeInfo()->allowsLastLineTruncation(), truncate);
        // The box's height limits the text only when truncating, which is why the line counts
        // below differ.
        EXPECT_EQ(c->editorGeometry()->heightValid(), truncate);
        auto* box = dynamic_cast<RVWPShapeLayout*>(c->icc()->layoutForInfo(c->shapeInfo()));
        ASSERT_TRUE(box && box->containedLayout() && !box->containedLayout()->columns().empty());
        const uint64_t lines = box->containedLayout()->columns().front()->countLines();
        if (truncate) {
            EXPECT_LT(lines, 10u) << "cut at the box";
        } else {
            EXPECT_EQ(lines, 10u) << "all laid out, the view shows the top";
        }
        c->teardown();
    }
}

TEST_F(RVWSelfContainedWPViewControllerTest, TheCopyTakesTheStylesAndTheOriginalStaysAsItWas) {
    Ref<RVWPStorage> original = storage("Link here\nSecond");
    // The styles are replaced on creation, so this test needs no window and no layout.
    Ref<RVWSelfContainedWPViewController> c =
        RVWSelfContainedWPViewController::makeWithStorage_fontSize_textColor(original.get(), 18, UXColor::redColor().get());
    RVWPStorage* copy = c->storage();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original.get());
    EXPECT_EQ(copy->string(), original->string());
    const Ref<RVUColor> red = RVUColor::colorWithUXColor(UXColor::redColor().get());
    // Index 0 lies in the bold run, 5 in the plain part of the first paragraph and 12 in the
    // second paragraph, which starts at 10.
    for (uint64_t at : {0u, 5u, 12u}) {
        EXPECT_EQ(copy->valueForProperty_atCharIndex_effectiveRange(kFontSize, at, nullptr).doubleValue(), 18) << at;
        OBValue color = copy->valueForProperty_atCharIndex_effectiveRange(kFontColor, at, nullptr);
        ASSERT_TRUE(color.object()) << at;
        EXPECT_TRUE(color.object()->isEqual(red.get())) << at;
    }
    c->setParagraphAlignment(2);
    const Ref<RVUColor> blue = RVUColor::colorWithUXColor(UXColor::blueColor().get());
    c->overrideFontColorOfSmartFields(UXColor::blueColor().get());
    // Read in the second paragraph, to show that the alignment goes beyond the first.
    EXPECT_EQ(copy->paragraphStyleAtCharIndex_effectiveRange(12, nullptr)->valueForProperty(kAlignment).intValue(), 2);
    EXPECT_TRUE(copy->characterStyleAtCharIndex_effectiveRange(0, nullptr)->valueForProperty(kFontColor).object()->isEqual(blue.get()));
    // The original keeps its styles, their values and its text.
    EXPECT_EQ(original->paragraphStyleAtCharIndex_effectiveRange(12, nullptr), body);
    EXPECT_EQ(original->characterStyleAtCharIndex_effectiveRange(0, nullptr), bold);
    EXPECT_EQ(body->valueForProperty(kFontSize).doubleValue(), 12);
    EXPECT_TRUE(body->valueForProperty(kAlignment).isNull());
    // The colour override writes into style objects, so a Bold shared with the copy would have
    // turned blue here.
    EXPECT_TRUE(bold->valueForProperty(kFontColor).isNull());
    EXPECT_EQ(original->valueForProperty_atCharIndex_effectiveRange(kFontSize, 0, nullptr).doubleValue(), 12);
    c->teardown();
}

TEST_F(RVWSelfContainedWPViewControllerTest, TheTextCannotBeEdited) {
    Ref<RVWSelfContainedWPViewController> c = show(storage("Read only").get(), 20, {{0, 0}, {300, 10}});
    EXPECT_FALSE(c->view()->isUserInteractionEnabled());
    for (UXGestureRecognizer* r : c->icc()->gestureDispatcher()->gestureRecognizers()) EXPECT_FALSE(r->isEnabled());
    EXPECT_FALSE(c->icc()->textEditingController());
    EXPECT_FALSE(obSend<bool>(c.get(), obSel("editorAllowsCaret")));
    EXPECT_FALSE(obSend<bool>(c.get(), obSel("editorAllowsMagnifier")));
    EXPECT_TRUE(obSend<bool>(c.get(), obSel("isCanvasInteractive")));
    // Holds as long as the textbook's own editor class is not registered in the test program.
    EXPECT_EQ(c->icc()->wpEditorClassName(), "RVWPEditingController");
    // teardown() drops the controller's reference; this one keeps the object alive to be asked for
    // its delegate.
    Ref<RVWPInteractiveCanvasController> icc(c->icc());
    c->teardown();
    EXPECT_FALSE(icc->delegate());
}

}  // namespace
