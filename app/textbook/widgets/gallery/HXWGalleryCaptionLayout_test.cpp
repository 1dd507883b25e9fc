// A gallery whose items have captions of their own, on a real canvas: the current item's caption stands at the
// caption's place inside the gallery's margins, as tall as its text, and replaces the adornment's shared one.

#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayout.h"

#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hxwtest;

namespace {

class HXWGalleryCaptionLayoutTest : public CanvasTest {
protected:
    // A gallery 500 wide with a margin of 20, its caption placed at (7, 310).
    HXWGalleryLayout* showGallery(const std::vector<HXWTestGalleryItem>& items) {
        gallery = hxwTestGallery(context.get(), {500, 400}, {{0, 0}, {500, 300}}, items, false, 20);
        // The x of 7 differs from the margin of 20 on purpose of the check: the frame's origin
        // then shows which of the two was used.
        hxwTestPlaceCaption(context.get(), gallery.get(), "Shared", {7, 310});
        icc->canvas()->setUnscaledSize({500, 400});
        icc->setInfosToDisplay({Ref<RVDInfo>(gallery)});
        // The layout is looked up by info afterwards, so the pass that makes layouts for the
        // displayed infos has to run first.
        icc->layoutIfNeeded();
        OBTestPump::drain();
        return galleryLayout();
    }
    // Null when the canvas has no controller or the info has no gallery layout, which is why the
    // tests assert on the result before using it.
    HXWGalleryLayout* galleryLayout() const {
        RVDLayoutController* controller = icc->canvas()->layoutController();
        return controller ? dynamic_cast<HXWGalleryLayout*>(controller->layoutForInfo(gallery.get())) : nullptr;
    }
    void showItem(HXWGalleryLayout* layout, uint64_t item) {
        layout->updateCurrentItemIndex(item);
        // The tests read frames and children straight after this, so the pass has to run here for
        // them to see the new item.
        icc->layoutIfNeeded();
    }
    // Compares addresses, so another layout of the same kind does not count as a match.
    static bool holds(const std::vector<Ref<RVDAbstractLayout>>& children, const RVDAbstractLayout* layout) {
        return std::any_of(children.begin(), children.end(), [layout](const Ref<RVDAbstractLayout>& c) { return c.get() == layout; });
    }

    // Kept by the fixture because it is the key for finding the layout and the source of the
    // storages the tests compare with. A second showGallery replaces it.
    Ref<HXWGalleryInfo> gallery;
};

}  // namespace

TEST_F(HXWGalleryCaptionLayoutTest, TheCaptionStandsAtTheCaptionsPlaceInsideTheMarginsAsTallAsItsText) {
    HXWTestGalleryItem item;
    item.caption = "A caption of its own";
    HXWGalleryLayout* layout = showGallery({item, item});
    ASSERT_NE(layout, nullptr);
    HXWGalleryCaptionLayout* caption = layout->captionLayout();
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->geometry());
    const GFRect frame = caption->geometry()->frame();
    EXPECT_EQ(frame.origin, (GFPoint{20, 310})) << "the position's x is not used";
    // 500 less a margin of 20 on both sides.
    EXPECT_EQ(frame.size.width, 460);
    RVWPLayout* text = caption->textLayout();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->storage(), gallery->itemAtIndex(0)->captionStorage());
    ASSERT_TRUE(text->geometry());
    EXPECT_EQ(text->geometry()->frame().size.width, 460) << "the text is laid out 460 wide";
    EXPECT_GT(text->geometry()->frame().size.height, 0);
    // Both heights come from measuring the same text at the same width, so they must be exactly
    // equal.
    EXPECT_EQ(frame.size.height, text->geometry()->frame().size.height);
}

TEST_F(HXWGalleryCaptionLayoutTest, EachItemShowsItsOwnCaptionNoneForAnEmptyOneAndTheSharedOneWithout) {
    // The three items cover the three cases: a caption with text, an empty caption, and, in the
    // last item, no caption set at all.
    std::vector<HXWTestGalleryItem> items(3);
    items[0].caption = "First";
    items[1].caption = "";  // a caption of its own with no text hides the shared one
    HXWGalleryLayout* layout = showGallery(items);
    ASSERT_NE(layout, nullptr);
    HXWGalleryCaptionLayout* caption = layout->captionLayout();
    ASSERT_NE(caption, nullptr);
    // Item 0 comes back at the end, so the change from the shared caption to an item's own is
    // covered as well as the way there.
    const struct {
        uint64_t item;
        RVWPStorage* shown;
    } table[] = {
        {0, gallery->itemAtIndex(0)->captionStorage()},
        {1, nullptr},
        {2, gallery->adornmentInfo()->captionStorage()},
        {0, gallery->itemAtIndex(0)->captionStorage()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "item " << row.item);
        showItem(layout, row.item);
        RVWPLayout* text = caption->textLayout();
        // A null text layout counts as a null storage, so one comparison serves the rows with and
        // without a caption. Storages are matched by address, not by their words.
        EXPECT_EQ(text ? text->storage() : nullptr, row.shown);
        // The caption layout keeps a geometry even for the item that shows nothing.
        ASSERT_TRUE(caption->geometry());
        if (row.shown)
            EXPECT_GT(caption->geometry()->frame().size.height, 0);
        else
            EXPECT_EQ(caption->geometry()->frame().size.height, 0) << "an empty caption area 0 high";
    }
}

TEST_F(HXWGalleryCaptionLayoutTest, TheItemsOwnCaptionsReplaceTheAdornmentsSharedOneOnThePage) {
    std::vector<HXWTestGalleryItem> plain(2);
    HXWGalleryLayout* layout = showGallery(plain);
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->captionLayout()) << "no item has caption text";
    RVDLayoutController* controller = icc->canvas()->layoutController();
    // The shared caption is a drawable with an info of its own, so it is found through the
    // controller and not through the gallery's caption layout.
    const RVDLayout* shared = controller->layoutForInfo(gallery->adornmentInfo()->caption());
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(holds(layout->children(), shared)) << "the page shows the adornment's caption for every item";

    std::vector<HXWTestGalleryItem> captioned(2);
    // One captioned item is enough to switch the whole gallery over, even though item 0, which has
    // none, is the one shown first.
    captioned[1].caption = "Second";
    // This builds a new gallery on the same canvas, so the layout has to be fetched again; the
    // controller taken above still serves.
    layout = showGallery(captioned);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->captionLayout(), nullptr);
    EXPECT_TRUE(holds(layout->children(), layout->captionLayout()));
    EXPECT_FALSE(controller->layoutForInfo(gallery->adornmentInfo()->caption())) << "the shared caption drawable is taken out";
    EXPECT_TRUE(layout->individualCaptions());
    EXPECT_FALSE(layout->sharedCaptionStorage());
}

TEST_F(HXWGalleryCaptionLayoutTest, OneColumnAndAnyOtherColumnIsReported) {
    // With no delegate there is no storage to ask for, and the column answers can be tested
    // without a gallery or canvas.
    Ref<HXWGalleryCaptionLayout> caption = HXWGalleryCaptionLayout::makeWithDelegate(nullptr);
    EXPECT_EQ(caption->columnCount(), 1u);
    EXPECT_EQ(caption->childrenForLayout().size(), 0u) << "no caption without a delegate";
    // Starting from -1, which a body width of 300 cannot produce, shows that the call really wrote
    // both values.
    double width = -1, gap = -1;
    EXPECT_EQ(caption->positionForColumnIndex_bodyWidth_outWidth_outGap(0, 300, &width, &gap), 0);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(gap, 0);
    // Set up after the valid call, so the single report expected below belongs to index 1.
    OBAssertionCapture capture;
    // Reset, or the values left by the first call would satisfy the checks at the end.
    width = gap = -1;
    EXPECT_EQ(caption->positionForColumnIndex_bodyWidth_outWidth_outGap(1, 300, &width, &gap), 0);
    ASSERT_EQ(capture.reports().size(), 1u);
    const OBAssertionReport report = capture.reports()[0];
    EXPECT_EQ(report.message, "unexpected column index");
    EXPECT_EQ(report.method, "-[HXWGalleryCaptionLayout positionForColumnIndex:bodyWidth:outWidth:outGap:]");
    EXPECT_EQ(report.file, "Tamble/Classes/Widgets/Gallery/HXWGalleryCaptionLayout");
    EXPECT_EQ(report.line, 138);
    EXPECT_EQ(width, 300) << "and goes on";
    EXPECT_EQ(gap, 0);
}
