/*
 * Exercises the textbook's page rep on a real interactive canvas controller, with a small double
 * as the controller's delegate. The fixture lays out a 460 by 600 page and has the engine make the
 * rep for it. The tests then change what the double answers and read back the ribbon layer, the
 * requests it recorded, the hit-testing order, the note sides and the rep that was hit. The double
 * is reached by selector names, so its class has to be registered before a rep asks it anything.
 */
#include "HXPageRep.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The document view as the page rep asks it about bookmarks.
class TBookmarks : public OBObject {
public:
    bool bookmarked = false, visible = true;
    // Covers x 400 to 460 and y 0 to 20, the top right corner of the 460 wide page. It ends above
    // the ribbon's lower part, so a tap at y 30 can tell the two apart.
    GFRect hotspot{{400, 0}, {60, 20}};
    // Requests are only recorded and do not change bookmarked, so a test sets the state itself and
    // then checks which request came.
    std::vector<std::string> calls;
    bool isPageBookmarked(OBObject*) { return bookmarked; }
    void addBookmarkToPage(OBObject*) { calls.push_back("add"); }
    void removeBookmarkFromPage(OBObject*) { calls.push_back("remove"); }
    bool bookmarksShouldBeVisible() { return visible; }
    GFRect bookmarkHotspotRegionForPage(OBObject*) { return hotspot; }
};

// A widget's info and a pressable rep with a pop-up action, for the hit-testing order.
class TWidgetInfo : public RVDImageInfo {
public:
    explicit TWidgetInfo(RVPObjectContext* context)
        : RVDImageInfo(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {10, 10}), nullptr) {}
};
class TPressableRep : public RVDRep {
public:
    int64_t pressAction() const { return 1; }
};

// The registry is shared by the whole process while the fixture is set up anew for each test, so a
// static initialiser makes the definitions run once.
void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TBookmarks, OBObject>("TPageRepBookmarks")
            .adopts("HXPageBookmarking")
            .exposed("isPageBookmarked:", &TBookmarks::isPageBookmarked)
            .exposed("addBookmarkToPage:", &TBookmarks::addBookmarkToPage)
            .exposed("removeBookmarkFromPage:", &TBookmarks::removeBookmarkFromPage)
            .exposed("bookmarksShouldBeVisible", &TBookmarks::bookmarksShouldBeVisible)
            .exposed("bookmarkHotspotRegionForPage:", &TBookmarks::bookmarkHotspotRegionForPage);
        // Declared only when the lookup finds none, since other code in the same program may have
        // registered the protocol already.
        if (!obProtocolNamed("HXWWidgetInfo")) r.protocol("HXWWidgetInfo");
        r.def<TWidgetInfo, RVDImageInfo>("TPageRepWidgetInfo").adopts("HXWWidgetInfo");
        r.def<TPressableRep, RVDRep>("TPageRepPressable")
            .factory([] { return Ref<OBObject>(adopt(new TPressableRep())); })
            .exposed("pressAction", &TPressableRep::pressAction);
        return true;
    }();
    (void)once;
}

class HXPageRepTest : public UXToolkitTest {
protected:
    // The order matters: the doubles are registered before they are asked by selector, the page
    // has its geometry before its layout is made and validated, and the rep is made last.
    void SetUp() override {
        registerDoubles();
        page = HXModelPageInfo::makeWithContext(context.get());
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {460, 600}));
        icc->setDelegate(bookmarks.get());
        // A plain layout stands in for the page layout, which lives above the reps.
        layout = RVDLayout::makeWithInfo(page.get());
        layout->validate();
        // The cast leaves rep null when the engine chooses another class for the page, which is
        // why the tests begin by asserting it.
        made = RVDRep::newRepForLayout_canvas(layout.get(), icc->canvas());
        rep = dynamic_cast<HXPageRep*>(made.get());
    }
    // The controller is torn down while the page, its rep and the delegate still exist, because
    // the members are destroyed only after this returns.
    void TearDown() override {
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // Some tests call this only for its effect and drop the result, because the ribbon is brought
    // up to date when the layers are collected.
    std::vector<Ref<UXLayer>> layers() {
        std::vector<Ref<UXLayer>> out;
        rep->addAdditionalChildLayersToArray(&out);
        return out;
    }
    // The location is set directly in bounds coordinates, so no touch or recognizer takes part.
    Ref<RVDGesture> tap(GFPoint at, std::string_view kind = RVDShortTap) {
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(kind));
        g->setBoundsLocation(at);
        return g;
    }
    // Makes a rep by class name and gives it a layout by hand; the rep joins the page only when a
    // test passes it to setChildReps.
    Ref<RVDRep> childFor(Ref<RVDInfo> info, const char* repClass = "RVDRep") {
        Ref<RVDRep> child(dynamic_cast<RVDRep*>(obClassNamed(repClass)->makeInstance().get()));
        child->initWithLayout_canvas(RVDLayout::makeWithInfo(info.get()).get(), icc->canvas());
        return child;
    }
    // Both kinds are 10 by 10 infos without image data, so the adopted widget protocol is what
    // sets them apart.
    Ref<RVDImageInfo> picture(bool widget = false) {
        auto geometry = RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {10, 10});
        return widget ? Ref<RVDImageInfo>(adopt(new TWidgetInfo(context.get())))
                      : RVDImageInfo::makeWithContext_geometry_imageData(context.get(), geometry, nullptr);
    }

    // Members are destroyed in reverse order, so the references to the rep, layout and page are
    // dropped before those to the controller and the context.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<TBookmarks> bookmarks = adopt(new TBookmarks());
    Ref<HXModelPageInfo> page;
    Ref<RVDLayout> layout;
    Ref<RVDRep> made;
    // Borrowed from made, which owns the rep.
    HXPageRep* rep = nullptr;
};

}  // namespace

TEST_F(HXPageRepTest, APageDrawsNothingAndShowsAWhitePageWithoutATheme) {
    ASSERT_TRUE(rep);
    EXPECT_TRUE(rep->directlyManagesLayerContent());
    EXPECT_TRUE(rep->masksToBounds());
    rep->updateFromLayout();
    EXPECT_TRUE(rep->layer()->isOpaque());
    ASSERT_TRUE(rep->layer()->backgroundColor());
    EXPECT_EQ(rep->layer()->backgroundColor()->rgba().red, 1);
    EXPECT_EQ(rep->layer()->backgroundColor()->alpha(), 1);
    // The toolkit's redraw of the layer (its bounds changed) gives it no bitmap over that colour.
    rep->layer()->setNeedsDisplay();
    // Carries out the pending redraw at once instead of waiting for the run loop.
    rep->layer()->displayIfNeeded();
    EXPECT_FALSE(rep->layer()->contents());

    OBAssertionCapture capture;
    // An empty rect asks for no drawing and is not reported. The 5 by 5 rect and the direct draw
    // call below make the two reports counted.
    rep->setNeedsDisplayInRect({});
    EXPECT_TRUE(capture.reports().empty());
    rep->setNeedsDisplayInRect({{0, 0}, {5, 5}});
    rep->drawInLayerContext(nullptr);
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_TRUE(capture.contains("page reps should never get a bitmap allocated"));
    // Made for what is not a page: reported, and made all the same.
    Ref<HXPageRep> other = HXPageRep::make();
    other->initWithLayout_canvas(RVDLayout::makeWithInfo(picture().get()).get(), icc->canvas());
    EXPECT_TRUE(capture.contains("bad info class"));
    ASSERT_TRUE(other->marginNotesController());
    // The page's markers live on the textbook's controller, a kind of the annotation views' one.
    EXPECT_EQ(obClassNameOf(other->marginNotesController()), "HXMarginNotesController");
    EXPECT_EQ(obClassNameOf(rep->marginNotesController()), "HXMarginNotesController");
    EXPECT_TRUE(obIsKindOfClass(rep->marginNotesController(), obClassOf<DXMarginNotesController>()));
}

TEST_F(HXPageRepTest, TheRibbonShowsOnlyOnABookmarkedPageAboveTheMarkers) {
    ASSERT_TRUE(rep);
    std::vector<Ref<UXLayer>> shown = layers();
    ASSERT_FALSE(shown.empty());
    UXLayer* ribbon = rep->bookmarkLayer();
    // Later layers in the list stand above earlier ones, so the last place keeps the ribbon over
    // the note markers.
    EXPECT_EQ(shown.back().get(), ribbon);
    // The ribbon starts at 460 - 48 = 412 and ends at 412 + 34 = 446, which leaves 14 points to
    // the page's right edge.
    EXPECT_TRUE(GFRectEqualToRect(ribbon->frame(), {{460 - 48, 0}, {34, 44}}));
    EXPECT_FALSE(ribbon->contents()) << "not bookmarked";
    EXPECT_EQ(ribbon->opacity(), 1);

    bookmarks->bookmarked = true;
    // Changing the double tells nobody, so the rep has to be asked to read the status again.
    rep->updateBookmarkStatus();
    EXPECT_TRUE(ribbon->contents()) << "the ribbon image from the textbook's bundle";
    bookmarks->bookmarked = false;
    rep->updateBookmarkStatus();
    EXPECT_FALSE(ribbon->contents());

    bookmarks->visible = false;
    (void)layers();
    EXPECT_EQ(ribbon->opacity(), 0) << "the layer stays, hidden";
}

TEST_F(HXPageRepTest, AnimatedBookmarkingSlidesTheRibbonDownAndBackUp) {
    ASSERT_TRUE(rep);
    (void)layers();
    UXLayer* ribbon = rep->bookmarkLayer();
    bookmarks->bookmarked = true;
    rep->updateBookmarkStatusAnimated();
    EXPECT_TRUE(ribbon->contents());
    EXPECT_TRUE(ribbon->animationForKey("slide"));
    bookmarks->bookmarked = false;
    rep->updateBookmarkStatusAnimated();
    EXPECT_TRUE(ribbon->contents()) << "emptied only when the slide up ends";
    // The layer's own frame is already at its end value, its full height of 44 above the page's
    // top edge, where the page's mask hides it.
    EXPECT_EQ(ribbon->frame().origin.y, -44);
    // One second of run loop is enough for the slide to end and its completion to empty the layer.
    OBTestPump::runFor(1);
    EXPECT_FALSE(ribbon->contents());
}

TEST_F(HXPageRepTest, TapsOnTheHotSpotOrTheRibbonToggleTheBookmark) {
    ASSERT_TRUE(rep);
    // Each row gives a tap, the page's state, the gesture kind, whether the rep takes it and the
    // request expected. The point {420, 10} is in the hot spot. The point {415, 30} is below it
    // but inside the ribbon, x 412 to 446 and y 0 to 44, and counts only while the page is
    // bookmarked.
    const struct {
        GFPoint at;
        bool bookmarked;
        std::string_view kind;
        bool handled;
        const char* call;
    } cases[] = {
        {{420, 10}, false, RVDShortTap, true, "add"},
        {{420, 10}, true, RVDDelayedShortTap, true, "remove"},
        {{415, 30}, true, RVDShortTap, true, "remove"},  // the ribbon, below the hot spot
        {{415, 30}, false, RVDShortTap, false, nullptr},
        {{100, 300}, true, RVDShortTap, false, nullptr},
        {{420, 10}, true, "RVDLongPress", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " " << c.kind);
        bookmarks->bookmarked = c.bookmarked;
        bookmarks->calls.clear();
        Ref<RVDGesture> g = tap(c.at, c.kind);
        EXPECT_EQ(rep->canHandleGesture(g.get()), c.handled);
        // True even for the gestures declined above, so the recorded calls are what tells whether
        // anything was done.
        EXPECT_TRUE(rep->handleGesture(g.get()));
        EXPECT_EQ(bookmarks->calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

TEST_F(HXPageRepTest, WidgetsAndPopUpPressablesAreHitFirst) {
    ASSERT_TRUE(rep);
    Ref<RVDRep> pressable = childFor(picture(), "TPageRepPressable");
    Ref<RVDRep> widget = childFor(picture(true));
    Ref<RVDRep> text = childFor(picture());
    rep->setChildReps({pressable, widget, text});
    // Hit testing asks the list from its end.
    std::vector<Ref<RVDRep>> order = rep->childRepsForHitTesting();
    EXPECT_EQ(order, (std::vector<Ref<RVDRep>>{text, widget, pressable}));
    // The query above may have left a cached list, so asking again with other children shows that
    // no stale list comes back.
    rep->setChildReps({text});
    EXPECT_EQ(rep->childRepsForHitTesting(), (std::vector<Ref<RVDRep>>{text})) << "the cache goes with the children";
    rep->setChildReps({});
}

TEST_F(HXPageRepTest, AMarginNoteGoesToTheNearerSide) {
    ASSERT_TRUE(rep);
    // The middle of the page is x 230. The first rect is centred on 60 and goes to side 0, the
    // second on 400 and goes to side 1. The third is centred on exactly 230, and the tie goes to
    // side 1.
    const struct {
        GFRect rect;
        int32_t side;
    } cases[] = {{{{10, 0}, {100, 10}}, 0}, {{{350, 0}, {100, 10}}, 1}, {{{180, 0}, {100, 10}}, 1}};
    for (const auto& c : cases) EXPECT_EQ(rep->marginNoteSideForPageRelativeRect(c.rect), c.side) << c.rect.origin.x;
    Ref<DXMarginNote> note = rep->marginNoteForAnnotation_inRep_highlightBounds(nullptr, rep, {{400, 30.3}, {20, 10}});
    ASSERT_TRUE(note);
    EXPECT_EQ(note->side(), 1);
    const double scale = icc->canvas()->contentsScale();
    // Rounding moves the value by half a pixel at most, which is 0.5 / scale points. At scale 2,
    // 30.3 is 60.6 pixels, which rounds to 61 and gives 30.5.
    EXPECT_NEAR(note->yStart(), 30.3, 0.5 / scale);
    EXPECT_DOUBLE_EQ(note->yStart() * scale, std::round(note->yStart() * scale)) << "on the pixel grid";
    EXPECT_EQ(rep->marginNotesOwner(), rep);
}

TEST_F(HXPageRepTest, ATapBesideATextBeingEditedGoesToThatText) {
    ASSERT_TRUE(rep);
    // The switch is global to the program, so it is turned off again at the end of the test.
    GFFont::setUsesTestMetrics(true);
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
    body->setValue_forProperty(OBValue(8.0), 17);
    Ref<RVWPStorage> text = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context.get(), "hello world", RVWPStorageKindBody, sheet.get(), body.get());
    Ref<RVWPShapeInfo> box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {200, 100}), nullptr, text);
    icc->setInfosToDisplay({box});
    // The reps are made during layout, so this has to run before repForInfo is asked for the box's
    // rep.
    icc->layoutIfNeeded();
    auto* shape = dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()));
    ASSERT_TRUE(shape && shape->containedRep());
    RVWPRep* textRep = shape->containedRep();
    // The controller made the shape's rep outside this page, so it is put among the page's
    // children by hand for hitRep to reach it.
    rep->setChildReps({Ref<RVDRep>(shape)});
    // The box spans x 10 to 210 and y 20 to 120, so this point is level with the text but outside
    // it.
    const GFPoint beside{215, 50};  // 5 points right of the box
    EXPECT_EQ(rep->hitRep(beside), rep) << "not editing: the page";
    textRep->beginEditing();
    EXPECT_EQ(rep->hitRep(beside), textRep);
    // This point is 90 points right of the box and 380 below it, so the reach around an edited
    // text has a limit.
    EXPECT_EQ(rep->hitRep({300, 500}), rep) << "far from the text";
    textRep->endEditing();
    rep->setChildReps({});
    GFFont::setUsesTestMetrics(false);
}
