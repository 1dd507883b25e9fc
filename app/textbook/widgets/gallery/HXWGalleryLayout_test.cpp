/*
 * Checks the gallery layout in two layers. The static arithmetic runs over tables of plain
 * numbers: thumbnails per page, button frames, crops and the smallest zoom. Then whole layouts are
 * built through a layout controller and asked for their frames, children, captions and sub-canvas
 * geometry. The fixture owns the controller and the delegate, while a test holds the layout as a
 * raw pointer, so each new layout request in the same test replaces the objects the earlier one
 * relied on. The mode given to the delegate decides which presentation is laid out: 0 on the page,
 * 1 expanded, 3 in a widget stack.
 */
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"

#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasControlLayout.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr GFFloat kNaN = std::numeric_limits<GFFloat>::quiet_NaN();
constexpr GFFloat kInf = std::numeric_limits<GFFloat>::infinity();

// Compares within 1e-6, because fitted frames come from divisions. A NaN in any side fails, since
// no comparison with NaN holds. The checks do not stop the test, so one run reports every side
// that differs, labelled with the given text.
void expectRect(GFRect actual, GFRect expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6) << what;
}

// Gives n items with default settings; a test changes single fields, such as a crop or a caption,
// before it builds the gallery info from them.
std::vector<HXWTestGalleryItem> items(size_t n) { return std::vector<HXWTestGalleryItem>(n); }

// Holds what must outlive the raw layout pointer during a test. Members are destroyed in reverse
// order, so the delegate and the controller go before the context the model objects were made
// with.
class HXWGalleryLayoutTest : public ::testing::Test {
protected:
    // Returns the laid out gallery for the info, or null if the controller made no gallery layout
    // for it, which is why callers assert the result first. Calling it again replaces the
    // controller and the delegate, so finish with an earlier layout before asking for the next.
    HXWGalleryLayout* layOut(HXWGalleryInfo* info, int64_t mode = 0, GFRect bounds = GFRectZero) {
        controller = RVDLayoutController::makeWithCanvas(nullptr);
        controller->setInfos({Ref<RVDInfo>(info)});
        // The first validation makes the layout object; without it there would be nothing to look
        // up for the info, and nothing to give the delegate to.
        controller->validateLayouts();
        auto* layout = dynamic_cast<HXWGalleryLayout*>(controller->layoutForInfo(info));
        if (!layout) return nullptr;
        // The layout keeps only a weak reference to its delegate, so the member has to own it. As
        // a local it would die on return, and the mode would fall back to 0.
        delegate = THXWFixedLayoutDelegate::make(mode, bounds);
        layout->setDelegate(delegate.get());
        // Setting the delegate invalidates the frame and children worked out in the first pass, so
        // a second pass is needed to lay out with the delegate's mode and bounds.
        controller->validateLayouts();
        return layout;
    }
    // Lists a child that is a layout with an info as that info, and any other child as itself. A
    // caption can therefore be looked up by its storage and a control by its layout pointer.
    static std::vector<OBObject*> children(HXWGalleryLayout* layout) {
        std::vector<OBObject*> out;
        for (const auto& child : layout->children()) {
            auto* l = dynamic_cast<RVDLayout*>(child.get());
            out.push_back(l && l->info() ? static_cast<OBObject*>(l->info()) : child.get());
        }
        return out;
    }
    // Matches by identity, so an equal but separate object does not count.
    static bool has(const std::vector<OBObject*>& list, const OBObject* object) {
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDLayoutController> controller;
    Ref<THXWFixedLayoutDelegate> delegate;
};

}  // namespace

// The expanded rows start from a view 1024 wide less a margin of 10 on both sides, 1004. Fourteen
// thumbnails of 60 with 13 gaps take 970, while a fifteenth would need 1040. Zero and negative
// widths still give one thumbnail a page, so the page count never divides by 0 there.
TEST(HXWGalleryLayoutArithmetic, ThumbnailsPerPageAndPages) {
    struct Case { GFFloat usable, thumb; uint64_t items, perPage, pages; };
    const Case cases[] = {
        {480, 50, 12, 8, 2},    // 8 × 50 + 7 × 10 = 470 ≤ 480
        {480, 50, 8, 8, 1},
        {480, 50, 0, 8, 1},     // an empty gallery still has one page
        {1004, 60, 14, 14, 1},  // expanded on a view 1024 wide
        {1004, 60, 15, 14, 2},
        {110, 50, 3, 1, 3},     // at most 2t + 10: one a page
        {111, 50, 3, 2, 2},
        {0, 50, 3, 1, 3},
        {-40, 50, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const uint64_t perPage = HXWGalleryLayout::thumbnailsPerPageForWidth(c.usable, c.thumb);
        EXPECT_EQ(perPage, c.perPage) << c.usable;
        EXPECT_EQ(HXWGalleryLayout::thumbnailPageCount(c.items, perPage), c.pages) << c.usable << " " << c.items;
    }
    // Zero a page is what a gallery without thumbnails reports, and it must give zero pages
    // instead of a division by zero.
    EXPECT_EQ(HXWGalleryLayout::thumbnailPageCount(12, 0), 0u) << "thumbnails off";
}

// A single page is centred on the items it has: three of 50 with two gaps take 170, and (500 −
// 170) ÷ 2 is 165. With more pages every row is placed as if full, so a short last page lines up
// with the others: item 11 is in slot 3 of the second page, at 15 + 3 × 60 = 195.
TEST(HXWGalleryLayoutArithmetic, ThumbnailRowsAreCentred) {
    struct Case { GFFloat strip; uint64_t perPage, pages, items, item; GFFloat x; };
    const Case cases[] = {
        {500, 8, 1, 3, 0, 165},   // one page: centred on its 3 items
        {500, 8, 1, 3, 2, 285},
        {500, 8, 2, 12, 0, 15},   // (500 − 400 − 70) ÷ 2
        {500, 8, 2, 12, 7, 435},
        {500, 8, 2, 12, 8, 15},   // the second page starts in the first slot of a row of 8
        {500, 8, 2, 12, 11, 195},
        {1024, 14, 1, 14, 0, 27}, // expanded, 60 wide
        {100, 0, 0, 0, 0, 25},    // no items counts as one
        {501, 8, 1, 3, 0, 165},   // rounded down
    };
    for (const Case& c : cases) {
        // The row with 14 a page is the expanded one, so it alone uses thumbnails of 60.
        const GFSize t = c.perPage == 14 ? GFSize{60, 60} : GFSize{50, 50};
        const GFRect frame = HXWGalleryLayout::thumbnailButtonFrame(c.strip, c.perPage, c.pages, c.items, t, c.item);
        // Compared exactly, because the position is rounded down to a whole number: a strip of 501
        // gives 165.5 and then 165.
        EXPECT_EQ(frame.origin.x, c.x) << c.strip << " item " << c.item;
        EXPECT_EQ(frame.origin.y, 12);
        EXPECT_EQ(frame.size.width, t.width);
    }
}

TEST(HXWGalleryLayoutArithmetic, CropsFillTheStageAndHostileOnesAreCutToTheImage) {
    const GFSize stage{400, 200}, natural{200, 100};
    struct Case { GFRect crop; GFRect cut; };
    const Case cases[] = {
        {{{10, 20}, {100, 50}}, {{10, 20}, {100, 50}}},
        {{{0, 0}, {0, 0}}, {{0, 0}, {1, 1}}},                 // empty sides are 1
        {{{-50, -50}, {100, 100}}, {{0, 0}, {50, 50}}},       // cut at the top left
        {{{150, 80}, {500, 500}}, {{150, 80}, {50, 20}}},     // cut at the bottom right
        {{{300, 300}, {10, 10}}, {{199, 99}, {1, 1}}},        // wholly outside: the last pixel
        {{{110, 60}, {-100, -50}}, {{10, 10}, {100, 50}}},    // a negative size counts from the other corner
        {{{kNaN, 0}, {10, 10}}, {{0, 0}, natural}},           // not finite: the whole image
        {{{0, 0}, {kInf, 10}}, {{0, 0}, natural}},
    };
    // A crop is first brought inside the image, since the fitting that follows divides by its
    // sides. The result is at least 1 by 1, even for a crop wholly outside.
    for (const Case& c : cases) expectRect(HXWGalleryItem::sanitizedCropRect(c.crop, natural), c.cut, "cut");
    // The crop fitted to the stage at one scale and centred, so the picture keeps its proportions; the mask is the crop.
    struct Fit { GFRect crop; GFRect image, mask; };
    // The scale is the smaller of the two side ratios. For the square crop it is min(400 ÷ 100,
    // 200 ÷ 100) = 2, so the mask is 200 wide and leaves 100 on either side. The image is then
    // shifted left by the mask's own x of 100, which puts the crop in the middle of the stage.
    const Fit fits[] = {
        {{{10, 20}, {100, 50}}, {{400 - 40, -80}, {800, 400}}, {{40, 80}, stage}},            // the stage's own shape
        {{{0, 0}, {200, 100}}, {{400, 0}, {400, 200}}, {{0, 0}, stage}},                     // the whole picture
        {{{50, 0}, {100, 100}}, {{400 + 100 - 100, 0}, {400, 200}}, {{100, 0}, {200, 200}}},  // a square: bands beside it
        {{{0, 25}, {200, 25}}, {{400, 75 - 50}, {400, 200}}, {{0, 50}, {400, 50}}},  // a strip: bands above and below
    };
    for (const Fit& f : fits) {
        // Item 1 is used so that the page offset shows: its page begins one stage width along, at
        // x = 400.
        const GFRect image = HXWGalleryLayout::pageImageFrame(1, stage, f.crop, natural);
        expectRect(image, f.image, "image");
        expectRect(HXWGalleryLayout::pageMaskFrame(stage, f.crop, natural), f.mask, "mask");
        EXPECT_DOUBLE_EQ(image.size.width / image.size.height, natural.width / natural.height) << "proportions kept";
    }
    // Feeds the raw crops to the frame calculation, which has to cut them itself: an empty,
    // infinite or NaN crop must still give a finite origin and a positive width.
    for (const Case& c : cases) {
        const GFRect image = HXWGalleryLayout::pageImageFrame(0, stage, c.crop, natural);
        EXPECT_TRUE(std::isfinite(image.origin.x) && std::isfinite(image.size.width) && image.size.width > 0);
    }
    expectRect(HXWGalleryItem::sanitizedCropRect({{0, 0}, {5, 5}}, {0, kNaN}), {{0, 0}, {1, 1}}, "a natural size of 0 is 1");
}

// The scale is the smallest of the width ratio, the height ratio and 1. A natural side of 0 or NaN
// counts as 1, so in the last row only the height decides: 768 ÷ 1536 = 0.5.
TEST(HXWGalleryLayoutArithmetic, MinimumViewScaleIsTheFitAndNeverAboveOne) {
    struct Case { GFSize stage, natural; double scale; };
    const Case cases[] = {
        {{1024, 768}, {2048, 768}, 0.5},
        {{1024, 768}, {1024, 1536}, 0.5},
        {{1024, 768}, {100, 100}, 1.0},  // smaller than the stage: 1, never more
        {{1024, 768}, {0, 0}, 1.0},      // 0 counts as 1
        {{0.5, 768}, {0, 0}, 0.5},
        {{1024, 768}, {kNaN, 1536}, 0.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(HXWGalleryLayout::minimumViewScale(c.stage, c.natural), c.scale);
}

TEST_F(HXWGalleryLayoutTest, PageModeStripPagesAndDots) {
    // Widget 500 wide, padding 10: 8 thumbnails a page, 12 items on 2 pages.
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, items(12), true);
    HXWGalleryLayout* layout = layOut(info.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->thumbnailsPerPage(), 8u);
    EXPECT_EQ(layout->numberOfThumbnailTrackPages(), 2u);
    EXPECT_EQ(layout->numberOfStagePages(), 12u);
    expectRect(layout->stageFrame(), {{10, 10}, {480, 300}});
    EXPECT_EQ(layout->stageCornerRadius(), 8);
    expectRect(layout->thumbnailTrackFrame(), {{0, 400 - 10 - 50 - 15}, {500, 50}}, "the strip rises 15 for its dots");
    // The dots take the bottom 25 of the 400 high widget, and their width is the widget's less the
    // padding of 10 on both sides.
    expectRect(layout->pageControlFrame(), {{10, 375}, {480, 25}});
    EXPECT_EQ(layout->thumbnailControlPages().size(), 2u);
    EXPECT_EQ(layout->thumbnailButtons().size(), 12u);
    EXPECT_EQ(layout->thumbnailPageControl()->numberOfPages(), 2u);
    // Pages are counted from 0: item 9 with 8 a page is on page 9 ÷ 8 = 1.
    EXPECT_EQ(layout->thumbnailPageIndexForItemIndex(9), 1u);
    const std::vector<OBObject*> kids = children(layout);
    EXPECT_TRUE(has(kids, layout->thumbnailTrackCanvasLayout()));
    EXPECT_TRUE(has(kids, layout->thumbnailPageControl()));
    EXPECT_FALSE(has(kids, layout->pageControl())) << "the strip stands in for the item dots";
    // The second thumbnail page holds items 8 to 11.
    std::vector<Ref<OBObject>> second = layout->controlContainerAdditionalChildLayouts(layout->thumbnailControlPages()[1].get());
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second.front().get(), layout->thumbnailButtons()[8].get());
    // Pages and buttons are placed by their tags.
    expectRect(layout->layoutGeometryForLayout(layout->thumbnailButtons()[8].get())->frame(), {{15, 12}, {50, 50}});
    EXPECT_EQ(layout->infosForStagePages({10, 2}).size(), 2u);
    // Item 11 exists, but the range also covers 12, so the whole range is refused and not
    // shortened to the part that exists.
    EXPECT_TRUE(layout->infosForStagePages({11, 2}).empty()) << "a range past the end gives none";
    EXPECT_TRUE(layout->infosForThumbnailTrackPages({2, 1}).empty());
}

TEST_F(HXWGalleryLayoutTest, DotsOnlyForMoreThanOneItemAndNoStripWhenThumbnailsAreOff) {
    struct Case { size_t items; bool dots; };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, items(c.items));
        HXWGalleryLayout* layout = layOut(info.get());
        ASSERT_NE(layout, nullptr);
        // The page control object exists even for one item, as its page count is read below; what
        // changes is whether it is among the children.
        EXPECT_EQ(has(children(layout), layout->pageControl()), c.dots) << c.items;
        EXPECT_EQ(layout->thumbnailTrackCanvasLayout(), nullptr);
        EXPECT_TRUE(layout->thumbnailControlPages().empty());
        EXPECT_TRUE(layout->thumbnailButtons().empty());
        // With thumbnails off there is no page to name, so callers must handle OBNotFound before
        // using the result as an index.
        EXPECT_EQ(layout->thumbnailPageIndexForItemIndex(0), OBNotFound);
        EXPECT_EQ(layout->thumbnailPageControl()->numberOfPages(), 0u);
        EXPECT_EQ(layout->pageControl()->numberOfPages(), c.items);
    }
}

TEST_F(HXWGalleryLayoutTest, PicturesAreCroppedOnThePageAndWholeExpanded) {
    std::vector<HXWTestGalleryItem> specs = items(2);
    specs[1].crop = {{10, 20}, {100, 50}};
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{50, 50}, {400, 200}}, specs);
    HXWGalleryLayout* page = layOut(info.get());
    ASSERT_NE(page, nullptr);
    // On the page the stage pages are the picture infos themselves; expanded, containers take
    // their place.
    EXPECT_EQ(page->stageInfos(), page->imageInfos());
    HXWGalleryItem* second = info->itemAtIndex(1);
    // These layouts stand outside the controller's tree. The gallery finds the item from the
    // layout's info, so the same pair can be put to both presentations.
    Ref<RVDLayout> image = RVDLayout::makeWithInfo(second->imageInfo());
    Ref<RVDLayout> mask = RVDLayout::makeWithInfo(second->imageInfo()->maskInfo());
    // The crop of 100 by 50 fills the 400 by 200 stage at scale 4, so its corner (10, 20) moves to
    // (40, 80) in the mask, and the image is shifted back by as much from its page's start at 400.
    expectRect(page->layoutGeometryForLayout(image.get())->frame(), {{400 - 40, -80}, {800, 400}});
    expectRect(page->layoutGeometryForLayout(mask.get())->frame(), {{40, 80}, {400, 200}});

    HXWGalleryLayout* expanded = layOut(info.get(), 1, {{0, 0}, {1024, 768}});
    ASSERT_NE(expanded, nullptr);
    EXPECT_TRUE(expanded->useZoom());
    ASSERT_EQ(expanded->zoomableCanvasPages().size(), 2u);
    EXPECT_EQ(expanded->stageInfos().front().get(), expanded->zoomableCanvasPages().front().get());
    expectRect(expanded->stageFrame(), {{0, 0}, {1024, 768}});
    EXPECT_EQ(expanded->stageCornerRadius(), 0);
    // Although this is item 1, its origin is zero: a picture in a zoomable canvas is placed in
    // that canvas's own coordinates, with neither page offset nor crop.
    expectRect(expanded->layoutGeometryForLayout(image.get())->frame(), {{0, 0}, {200, 100}}, "whole in its zoomable page");
    expectRect(expanded->layoutGeometryForLayout(expanded->zoomableCanvasControls()[1].get())->frame(), {{0, 0}, {1024, 768}});
    std::vector<Ref<OBObject>> inPage = expanded->controlContainerAdditionalChildLayouts(expanded->zoomableCanvasPages()[1].get());
    ASSERT_EQ(inPage.size(), 1u);
    EXPECT_EQ(inPage.front().get(), expanded->zoomableCanvasControls()[1].get());
    // The picture would fit 5.12 times across and 7.68 times down, and the cap keeps the scale at
    // 1.
    EXPECT_DOUBLE_EQ(expanded->zoomableItemMinimumViewScaleForItem(second), 1.0) << "smaller than the stage";
    EXPECT_DOUBLE_EQ(expanded->zoomableItemMinimumViewScaleForItem(nullptr), 1.0);
}

TEST_F(HXWGalleryLayoutTest, ExpandedThumbnailsGoToThePanel) {
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, items(14), true);
    HXWGalleryLayout* layout = layOut(info.get(), 1, {{0, 0}, {1024, 768}});
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->thumbnailsVisibleInPanel());
    EXPECT_FALSE(layout->thumbnailsVisibleOnMainCanvas());
    EXPECT_EQ(layout->thumbnailsPerPage(), 14u);
    EXPECT_EQ(layout->expandedLeftRightInsetForCaption(), 19);
    EXPECT_TRUE(layout->expandedHasContentForPanel(0));
    EXPECT_TRUE(layout->expandedHasContentForPanel(2));
    EXPECT_FALSE(layout->expandedHasContentForPanel(1)) << "no caption anywhere";
    // Compares the entire list, so a strip or dots left on the main canvas while the panel shows
    // them would fail here.
    EXPECT_EQ(children(layout), (std::vector<OBObject*>{layout->stageCanvasLayout()})) << "the stage alone";
    std::vector<Ref<RVDLayout>> panel = layout->thumbnailTrackAdditionalLayoutsInExpandedPanel(2);
    ASSERT_EQ(panel.size(), 1u) << "one thumbnail page: no dots";
    EXPECT_EQ(panel.front().get(), layout->thumbnailTrackCanvasLayout());
    // Panel 0 does have content, but the strip is handed out for panel 2 alone of these two.
    EXPECT_TRUE(layout->thumbnailTrackAdditionalLayoutsInExpandedPanel(0).empty());
}

TEST_F(HXWGalleryLayoutTest, CaptionChoice) {
    struct Case {
        const char* what;
        // Three states matter: no value means the item has no caption storage, an empty string
        // means a storage without text, and anything else is a caption to show. The first falls
        // back to the shared caption, the second does not.
        std::optional<std::string> own;
        const char* shared;
        const char* shown;  // nullptr: none
    };
    const Case cases[] = {
        {"own caption", "Own", "Shared", "Own"},
        {"empty own caption hides the shared one", "", "Shared", nullptr},
        {"no own storage shows the shared one", std::nullopt, "Shared", "Shared"},
        {"nothing anywhere", std::nullopt, "", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<HXWTestGalleryItem> specs = items(2);
        specs[1].caption = c.own;
        specs[0].caption = std::string("First");  // some item has its own text
        Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, specs, false, 10, c.shared);
        HXWGalleryLayout* layout = layOut(info.get());
        ASSERT_NE(layout, nullptr);
        // The caption shown follows the current item, and the item under test is the second.
        layout->updateCurrentItemIndex(1);
        RVWPStorage* shown = layout->currentCaptionStorage();
        if (c.shown) {
            ASSERT_NE(shown, nullptr) << c.what;
            EXPECT_EQ(shown->string(), c.shown) << c.what;
        } else {
            EXPECT_EQ(shown, nullptr) << c.what;
        }
        EXPECT_TRUE(layout->individualCaptions());
        // The shared accessor gives null here even in the case that shows the shared text, so the
        // choice for an item has to reach that storage by another way than this accessor.
        EXPECT_EQ(layout->sharedCaptionStorage(), nullptr) << "individual captions take the shared one's place";
    }
    // Without any caption of its own the shared caption is the shared one, for every item.
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, items(2), false, 10, "Shared");
    HXWGalleryLayout* layout = layOut(info.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->individualCaptions());
    ASSERT_NE(layout->sharedCaptionStorage(), nullptr);
    EXPECT_EQ(layout->captionStorageForItemIndex(1), layout->sharedCaptionStorage());
    EXPECT_EQ(layout->captionStorageForItemIndex(99), layout->sharedCaptionStorage()) << "out of range";
    EXPECT_TRUE(has(children(layout), info->adornmentInfo()->caption()));
}

// The page dots' labels take the first caption with text: the shared one first, else the first item's; none
// without any.
TEST_F(HXWGalleryLayoutTest, PageDotLabelsTakeTheFirstCaptionsFontAndColour) {
    // Puts the size and colour on the paragraph style, so the values read back later can only
    // match if the lookup goes through the caption's style.
    const auto styled = [&](std::string_view text, double size, Ref<RVUColor> colour) {
        Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Caption", nullptr, false);
        paragraph->setValue_forProperty(OBValue(size), 17);
        paragraph->setValue_forProperty(OBValue(Ref<OBObject>(colour)), 18);
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), text, RVWPStorageKindBody, sheet.get(),
                                                                                paragraph.get());
    };
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, items(2));
    HXWGalleryLayout* layout = layOut(info.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->createFontFromCaption(), nullptr) << "no caption with text";
    EXPECT_EQ(layout->colorFromCaption(), nullptr);

    Ref<HXWGalleryItem> first = HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
        context.get(), hxwTestPNGData(context.get(), {20, 20}), nullptr, styled("Own", 20, RVUColor::colorWithRed_green_blue_alpha(1, 0, 0, 1)),
        {{0, 0}, {20, 20}}, {});
    Ref<HXWGalleryInfo> own = hxwTestGallery(context.get(), {500, 400}, {{10, 10}, {480, 300}}, {});
    // The item is added before the layout is made, so the first validation already sees it.
    own->addItem(first);
    layout = layOut(own.get());
    ASSERT_NE(layout, nullptr);
    Ref<GFFont> font = layout->createFontFromCaption();
    ASSERT_NE(font, nullptr) << "the first item's caption, as there is no shared one";
    EXPECT_DOUBLE_EQ(font->size(), 20);
    Ref<RVUColor> colour = layout->colorFromCaption();
    ASSERT_NE(colour, nullptr);
    // Compares colour values, as the layout's colour need not be the same object as the one in the
    // style.
    EXPECT_TRUE(colour->gfColor()->isEqual(GFColor::makeRGB(1, 0, 0, 1).get()));
}

// In a widget stack an item's caption keeps the height of the longest, so the stack does not jump while paging;
// anything else keeps its own height.
TEST_F(HXWGalleryLayoutTest, AStackedCaptionKeepsTheHeightOfTheLongest) {
    std::vector<HXWTestGalleryItem> specs = items(2);
    specs[0].caption = std::string("Short");
    std::string longer;
    // Sixty repeats make 660 characters, enough to wrap over many lines at a width of 300 and so
    // outgrow the short caption.
    for (int i = 0; i < 60; ++i) longer += "many words ";
    specs[1].caption = longer;
    Ref<HXWGalleryInfo> info = hxwTestGallery(context.get(), {300, 400}, {{0, 0}, {300, 200}}, specs);
    Ref<RVWPLayout> captionLayout = RVWPLayout::makeWithInfo_storage(info.get(), info->itemAtIndex(0)->captionStorage());
    // The caption needs a frame before the call, because its width is the one at which the longest
    // caption is measured.
    captionLayout->setGeometry(RVDLayoutGeometry::makeWithFrame({{0, 0}, {300, 20}}));
    HXWGalleryLayout* layout = layOut(info.get(), 3);
    ASSERT_NE(layout, nullptr);
    const GFFloat own = captionLayout->geometry()->frame().size.height;
    // The stack and the container are null because the answer depends on the layout passed in and
    // the gallery's items.
    const GFFloat kept = layout->widgetStack_stackedControlContainer_minHeightForLayout(nullptr, nullptr, captionLayout.get());
    const GFSize longest =
        RVWPStorageMeasurer::makeWithStorage(info->itemAtIndex(1)->captionStorage())->sizeForWidth(captionLayout->geometry()->frame().size.width);
    EXPECT_GT(longest.height, own) << "the fixture's second caption is the taller";
    EXPECT_FLOAT_EQ(kept, longest.height);
    // The stage canvas shows no caption, so the longest caption must not raise its minimum height.
    EXPECT_FLOAT_EQ(layout->widgetStack_stackedControlContainer_minHeightForLayout(nullptr, nullptr, layout->stageCanvasLayout()),
                    layout->stageCanvasLayout()->geometry()->frame().size.height)
        << "not a caption: its own height";
}
