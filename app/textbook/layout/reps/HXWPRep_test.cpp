/*
 * Drives a textbook text rep by hand and checks its editing gestures, highlights, link pulse,
 * pressed-link wash and pop-over geometry. The fixture lays out one text box on a canvas, then
 * makes a further rep over the same layout, so a test decides itself when that rep updates from
 * its layout or hands out layers. The rep reaches several collaborators by registered name, which
 * is why the doubles are registered before a rep is made. Pulse requests travel as a
 * notification's user info and wait on the rep until its next layout update turns them into a
 * controller with layers.
 */
#include "HXWPRep.h"

#include "HXWPRepLine.h"

#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVURetainedPointerKeyDictionary.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// The annotations' highlight controller as the text rep asks it, by name.
class THighlights : public OBObject {
public:
    // Static, so the count carries over between tests; a test that counts creations sets it to 0
    // first.
    static inline int made = 0;
    std::vector<Ref<UXLayer>> layers;
    Ref<OBObject> notes;
    Ref<OBObject> initWithParentRep(OBObject*) {
        ++made;
        return Ref<OBObject>(this);
    }
    // Ignores the rect and the scale: which highlights count as visible is decided by what the
    // test puts in layers.
    std::vector<Ref<UXLayer>> highlightLayersInCanvasUnscaledRect_scale(GFRect, GFFloat) { return layers; }
    Ref<OBObject> marginNotesController() { return notes; }
    void setMarginNotesController(OBObject* c) { notes = Ref<OBObject>(c); }
};

// A text rep of a page: its node comes from the section around it, here a stand-in.
class TNodeRep : public HXWPRep {
public:
    Ref<OBObject> node;
    // Overrides nothing in C++; it takes effect through its registration under
    // "storageContentNode".
    Ref<OBObject> contentNode() { return node; }
};

// The document view answering whether a rep may start editing.
class TDelegate : public OBObject {
public:
    bool allow = true;
    // Takes the controller, the rep and the gesture, in the order of the selector it is registered
    // under, and looks at none of them.
    bool shouldBegin(OBObject*, OBObject*, OBObject*) { return allow; }
};

// A canvas controller that reads highlights.
class TReader : public OBObject {
public:
    // Answers for reading alone. With nothing registered here for writing, canWriteHighlights() is
    // expected to stay false under this controller.
    bool supportsReadingHighlights() { return true; }
};

void registerDoubles() {
    // The static's initializer runs once per process, so SetUp can call this before each test
    // without defining a class twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // If another class already holds this name it is kept, and the rep creates that one
        // instead of the double. The highlight test's cast to THighlights would then stop at its
        // ASSERT.
        if (!obClassNamed("HXWPHighlightController"))
            r.def<THighlights, OBObject>("HXWPHighlightController")
                .factory([] { return Ref<OBObject>(adopt(new THighlights())); })
                .exposed("initWithParentRep:", &THighlights::initWithParentRep)
                .exposed("highlightLayersInCanvasUnscaledRect:scale:", &THighlights::highlightLayersInCanvasUnscaledRect_scale)
                .exposed("marginNotesController", &THighlights::marginNotesController)
                .exposed("setMarginNotesController:", &THighlights::setMarginNotesController);
        // Derives from the registered HXWPRep and replaces one dispatched method, so the rest of
        // the rep behaves as it does in the reader.
        r.def<TNodeRep, HXWPRep>("TWPRepWithNode")
            .factory([] { return Ref<OBObject>(adopt(new TNodeRep())); })
            .dispatched("storageContentNode", &TNodeRep::contentNode);
        r.def<TReader, OBObject>("TWPRepReader").exposed("supportsReadingHighlights", &TReader::supportsReadingHighlights);
        r.def<TDelegate, OBObject>("TWPRepDelegate")
            .exposed("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:", &TDelegate::shouldBegin);
        return true;
    }();
    (void)once;
}

// Two paragraphs in a box of the test font (4 points a unit, lines 9 high), shown by a textbook text rep.
class HXWPRepTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerDoubles();
        // A static switch that outlives the fixture, so TearDown turns it off again. It is set
        // before any layout because the line breaks the tests count on follow from these widths.
        GFFont::setUsesTestMetrics(true);
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue(8.0), 17);
        // 50 units a line: "aaaa bbbb cccc dddd eeee" wraps after each word pair at width 44.
        text = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), "aaaa bbbb cccc dddd\n   \nlast",
                                                                                 RVWPStorageKindBody, sheet.get(), body.get());
        // Nine characters take 36 points and fit the 44 point width; a third word would need
        // fourteen characters, 56 points. So the first paragraph breaks after "aaaa bbbb ", and
        // "cccc" starts the second line at index 10.
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {44, 200}), nullptr, text);
        icc->setInfosToDisplay({box});
        // Layout comes before the lookup below, which needs the rep the canvas makes for the box.
        icc->layoutIfNeeded();
        shape = dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()));
        // makeRep() reads the contained rep's layout, so a missing shape ends the set-up here
        // rather than in a null access.
        ASSERT_TRUE(shape && shape->containedRep());
        rep = makeRep("HXWPRep");
    }
    void TearDown() override {
        icc->teardown();
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    // Makes another rep of the named class over the layout that the box's own text rep uses. The
    // class must be registered and derive from HXWPRep, or the cast leaves nothing to initialise.
    Ref<HXWPRep> makeRep(const char* cls) {
        // makeInstance() returns a temporary; the new Ref takes its own hold before the temporary
        // goes at the end of the statement.
        Ref<HXWPRep> made(dynamic_cast<HXWPRep*>(obClassNamed(cls)->makeInstance().get()));
        made->initWithLayout_canvas(shape->containedRep()->layout(), icc->canvas());
        made->setParentRep(shape);
        return made;
    }
    // Sends a link-pulse request for one range of a storage, in the form of a find notification: a
    // list of search references under the engine's key.
    void pulse(RVWPStorage* storage, OBRange range) {
        OBArray refs;
        refs.push_back(OBValue(Ref<OBObject>(RVWPSearchReference::makeWithStorage_selection(storage, RVWPSelection::makeWithRange(range)))));
        OBDictionary info;
        info.set(std::string(RVKSearchReferencesToHighlightKey), OBValue(std::move(refs)));
        // Without this mark the rep would take the references as a find result, and they would
        // show up in findHighlightRanges().
        info.set(HXWPRep::kMessageIsForHXWPRepKey, OBValue(true));
        rep->processFindUIStateChangedNotificationUserInfo(info);
    }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<HXWPStorage> text;
    Ref<RVWPShapeInfo> box;
    RVWPShapeRep* shape = nullptr;
    Ref<HXWPRep> rep;
};

}  // namespace

TEST_F(HXWPRepTest, OnlyLongAndHardPressesAndTapAndTouchStartEditing) {
    const struct {
        std::string_view kind;
        bool starts;
    } cases[] = {{RVWPTapAndTouch, true}, {"RVWPLongPress", true}, {"RVWPHardPress", true},
                 {"RVWPImmediatePress", false}, {RVDShortTap, false}};
    for (const auto& c : cases)
        EXPECT_EQ(rep->shouldBeginEditingWithGesture(RVDGesture::makeWithKind(std::string(c.kind)).get()), c.starts) << c.kind;
    Ref<TDelegate> delegate = adopt(new TDelegate());
    // The same long press was accepted above with no delegate set, so a refusal now comes from the
    // delegate.
    delegate->allow = false;
    icc->setDelegate(delegate.get());
    EXPECT_FALSE(rep->shouldBeginEditingWithGesture(RVDGesture::makeWithKind("RVWPLongPress").get())) << "the document view says no";

    // The delegate still refuses at this point: whether an editor can edit this text is a separate
    // question from whether a gesture may start editing.
    EXPECT_TRUE(rep->canEditWithEditor(RVWPEditingController::makeWithStorage_interactiveCanvasController(text.get(), icc.get()).get()));
    EXPECT_FALSE(rep->canEditWithEditor(nullptr));
    EXPECT_FALSE(rep->repForDragging());
}

TEST_F(HXWPRepTest, HighlightsNeedANodeAReadingCanvasAndAStorageThatAllowsThem) {
    THighlights::made = 0;
    EXPECT_FALSE(rep->canReadHighlights()) << "no content node";
    EXPECT_FALSE(rep->highlightController());

    Ref<HXWPRep> paged = makeRep("TWPRepWithNode");
    static_cast<TNodeRep*>(paged.get())->node = Ref<OBObject>(context.get());  // any object stands for the node
    EXPECT_FALSE(paged->canReadHighlights()) << "the canvas controller does not read highlights";
    Ref<TReader> reader = adopt(new TReader());
    // The node alone was not enough; this supplies the second condition, a canvas controller that
    // answers that it reads highlights.
    icc->canvas()->setCanvasController(reader.get());
    EXPECT_TRUE(paged->canReadHighlights());
    EXPECT_FALSE(paged->canWriteHighlights());
    // The storage's veto outweighs a node and a reading canvas. The refused highlightController()
    // call below must also not use up the rep's one creation, since a controller is expected as
    // soon as the veto is lifted.
    text->setPreventHighlighting(true);
    EXPECT_FALSE(paged->canReadHighlights());
    EXPECT_FALSE(paged->highlightController());
    text->setPreventHighlighting(false);

    auto* highlights = dynamic_cast<THighlights*>(paged->highlightController());
    ASSERT_TRUE(highlights);
    EXPECT_EQ(paged->highlightController(), highlights);
    // One creation for two successful calls, which also shows that the earlier refused calls
    // created nothing.
    EXPECT_EQ(THighlights::made, 1);
    ASSERT_TRUE(highlights->notes) << "margin notes set up with it";
    EXPECT_EQ(obClassNameOf(highlights->notes.get()), "HXMarginNotesController");
    EXPECT_EQ(paged->marginNotesController(), highlights->notes.get());

    // Highlight layers go into a background layer below the text; gone from view, they leave it.
    Ref<UXLayer> a = UXLayer::make(), b = UXLayer::make();
    highlights->layers = {a, b};
    std::vector<Ref<UXLayer>> layers;
    // During this call the rep asks the highlight controller for its layers and brings the
    // background layer's sublayers in line with the answer, keeping their order.
    paged->addAdditionalChildLayersToArray(&layers);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers.front().get(), paged->backgroundHighlightLayer());
    EXPECT_EQ(paged->backgroundHighlightLayer()->zPosition(), -2.1);
    ASSERT_EQ(paged->backgroundHighlightLayer()->sublayers().size(), 2u);
    EXPECT_EQ(paged->backgroundHighlightLayer()->sublayers()[0], a);
    // With b still shown the background layer stays in use, so a has to be detached by itself. If
    // a kept its superlayer, a highlight that left the view would go on being drawn.
    highlights->layers = {b};
    layers.clear();
    paged->addAdditionalChildLayersToArray(&layers);
    EXPECT_FALSE(a->superlayer());
    highlights->layers = {};
    // Cleared so that what is searched below comes from the next call alone.
    layers.clear();
    paged->addAdditionalChildLayersToArray(&layers);
    EXPECT_TRUE(std::find(layers.begin(), layers.end(), Ref<UXLayer>(paged->backgroundHighlightLayer())) == layers.end())
        << "no background layer without active highlights";
    // Takes the local reader off the canvas before the test's own reference to it ends and the
    // fixture tears down.
    icc->canvas()->setCanvasController(nullptr);
}

TEST_F(HXWPRepTest, ALinkPulseShowsOnceAndGoesAfterItsTime) {
    Ref<HXWPStorage> other = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), "elsewhere", RVWPStorageKindBody, nullptr, nullptr);
    // The request reaches the rep, but its reference names a storage the rep does not show, so
    // nothing may be kept from it.
    pulse(other.get(), {0, 4});
    EXPECT_TRUE(rep->linkPulseSearchReferences().empty()) << "another storage's pulse";
    EXPECT_TRUE(rep->findHighlightRanges().empty()) << "and not the engine's find highlight";

    pulse(text.get(), {5, 9});  // "bbbb cccc" over two lines
    // The reference waits here until updateFromLayout() uses it up and makes the pulse controller.
    ASSERT_EQ(rep->linkPulseSearchReferences().size(), 1u);
    rep->updateFromLayout();
    ASSERT_TRUE(rep->linkPulseController());
    // The range covers indexes 5 to 13 and the line breaks after index 9, so it splits into "bbbb
    // " and "cccc".
    EXPECT_EQ(rep->linkPulseController()->layers().size(), 2u) << "one highlight a line";
    EXPECT_TRUE(rep->linkPulseSearchReferences().empty()) << "each request pulses once";
    EXPECT_GT(rep->linkPulseActivationTime(), 0);
    std::vector<Ref<UXLayer>> overlays = rep->overlayLayers();
    // A lower bound, as the overlays may hold other layers of the rep beside the two of the pulse.
    EXPECT_GE(overlays.size(), 2u);

    // 0.05 s is under kPulseKeepTime, so a plain layout update must not cut the pulse short.
    OBTestPump::runFor(0.05);
    rep->updateFromLayout();
    EXPECT_TRUE(rep->linkPulseController()) << "kept within its first 0.1 s";
    // Together with the first wait about 0.15 s have passed, beyond the 0.1 s limit, so the next
    // update drops the controller.
    OBTestPump::runFor(0.1);
    rep->updateFromLayout();
    EXPECT_FALSE(rep->linkPulseController());
}

// A pressed link, asked by name as its action starts, shows a wash over each of its lines until the press ends.
TEST_F(HXWPRepTest, APressedLinkShowsAWashOverItsLinesUntilThePressEnds) {
    Ref<RVWPHyperlinkField> link = RVWPHyperlinkField::makeWithContext_url(context.get(), OBURL::URLWithString("https://example.org/"));
    text->addSmartField_toRange(link.get(), {5, 9});  // "bbbb cccc" over two lines
    // Looks for the wash among the overlays by identity. Before the first press
    // hyperlinkHighlightLayer() is null, so no real layer matches it.
    auto washed = [&] {
        for (const Ref<UXLayer>& layer : rep->overlayLayers())
            if (layer.get() == rep->hyperlinkHighlightLayer()) return true;
        return false;
    };
    EXPECT_FALSE(washed());
    obSend<void>(rep.get(), obSel("setHighlightedHyperlinkField:"), static_cast<OBObject*>(link.get()));
    EXPECT_EQ(rep->highlightedHyperlinkField(), link.get());
    ASSERT_TRUE(washed());
    const GFRect shown = rep->hyperlinkHighlightLayer()->path()->boundingBox();
    // The link's range cut at the line break by hand: {5, 5} is "bbbb " with its trailing space,
    // {10, 4} is "cccc". Only heights are compared below, so the space's width does not matter; a
    // wash over one line would be too short.
    const GFRect lines = GFRectUnion(rep->rectForHighlight_lineHasAttachment({5, 5}, false),
                                     rep->rectForHighlight_lineHasAttachment({10, 4}, false));
    EXPECT_NEAR(shown.size.height, lines.size.height, 0.01) << "both lines";
    obSend<void>(rep.get(), obSel("setHighlightedHyperlinkField:"), static_cast<OBObject*>(nullptr));
    EXPECT_FALSE(washed());
    // The box's info is an object but not a smart field, so the setter must end up holding none
    // rather than keep it.
    rep->setHighlightedHyperlinkField(box.get());
    EXPECT_FALSE(rep->highlightedHyperlinkField()) << "only a field of the text";
}

TEST_F(HXWPRepTest, PopoverRectsLinesAndBaselines) {
    // Lines (two words fit in 44): "aaaa bbbb " "cccc dddd\n" "   \n" "last".
    const std::vector<Ref<HXWPRepLine>> lines = rep->allLines();
    // The layout has four lines; the third holds just the spaces at indexes 20 to 22 and the
    // newline at 23.
    EXPECT_EQ(lines.size(), 3u) << "the white-space line gives none";
    EXPECT_GT(rep->firstLineBaseline(), 0);

    // "bbbb cccc": the second line ends left of where the first begins, so the first line's rect.
    const GFRect bbbb = rep->rectForHighlight_lineHasAttachment({5, 4}, false);
    EXPECT_FALSE(GFRectIsNull(bbbb));
    // At 4 points a character "bbbb" begins 20 points into its line, while "cccc" ends at 16 on
    // the next. The two pieces share no horizontal stretch, so a union would point the pop-over at
    // text outside the range.
    EXPECT_TRUE(GFRectEqualToRect(rep->popoverPresentationRectForRange({5, 9}), bbbb));
    // Two whole lines overlap: their union.
    const GFRect first = rep->rectForHighlight_lineHasAttachment({0, 9}, false);
    const GFRect second = rep->rectForHighlight_lineHasAttachment({10, 9}, false);
    // Here each piece runs from the line's start over nine characters, so they overlap across
    // their width and one rect can stand for both.
    EXPECT_TRUE(GFRectEqualToRect(rep->popoverPresentationRectForRange({0, 19}), GFRectUnion(first, second)));

    // Indexes 3 to 6 lie within the box's column, so nothing is cut off the range.
    EXPECT_EQ(rep->rangeIntersectingFirstOverlappingColumnOfRange({3, 4}), (OBRange{3, 4}));
    // Declared before the calls that are meant to assert, so their messages can be checked.
    OBAssertionCapture capture;
    // The text is 28 characters long, so no column holds index 500; the range comes back as given,
    // along with the assertion.
    EXPECT_EQ(rep->rangeIntersectingFirstOverlappingColumnOfRange({500, 4}), (OBRange{500, 4}));
    EXPECT_TRUE(capture.contains("Couldn't find any column that intersects range"));
    (void)rep->marginNoteForAnnotation_inRep_highlightBounds(nullptr, shape, {{0, 10.2}, {5, 5}});
    // The rep passed in was the parent shape's, not the text rep itself, which is what counts as
    // foreign.
    EXPECT_TRUE(capture.contains("Creating margin note for foreign rep."));
}

TEST_F(HXWPRepTest, ALinkPulseByStorageEndsOnlyItselfAndLeavesAFindHighlight) {
    // The engine's find result on this text, pulsing for its own time.
    OBArray found;
    found.push_back(OBValue(Ref<OBObject>(RVWPSearchReference::makeWithStorage_selection(text.get(), RVWPSelection::makeWithRange({0, 4})))));
    OBDictionary find;
    // No link mark is set in this user info, so the rep treats it as the engine's find result.
    find.set(std::string(RVKSearchReferencesToHighlightKey), OBValue(std::move(found)));
    rep->processFindUIStateChangedNotificationUserInfo(find);
    ASSERT_EQ(rep->findHighlightRanges().size(), 1u);

    // A followed link's pulse, its references keyed by storage.
    Ref<RVURetainedPointerKeyDictionary> byStorage = RVURetainedPointerKeyDictionary::make();
    // The value is a single reference rather than a list, and the key is the storage it belongs
    // to; the rep must accept this form as well as the array that pulse() sends.
    byStorage->setObject_forKey(RVWPSearchReference::makeWithStorage_selection(text.get(), RVWPSelection::makeWithRange({5, 4})), text.get());
    OBDictionary link;
    link.set(std::string(RVKSearchReferencesToHighlightKey), OBValue(Ref<OBObject>(byStorage)));
    link.set(HXWPRep::kMessageIsForHXWPRepKey, OBValue(true));
    rep->processFindUIStateChangedNotificationUserInfo(link);
    ASSERT_EQ(rep->linkPulseSearchReferences().size(), 1u);
    // Still the one range from before: the link's range was neither added to the find highlight
    // nor put in its place.
    EXPECT_EQ(rep->findHighlightRanges().size(), 1u) << "the pulse request is not a find result";
    rep->updateFromLayout();
    ASSERT_TRUE(rep->linkPulseController());

    // The link pulse ends (its controller tells the rep): the pulse goes, the find highlight stays.
    rep->linkPulseController()->animationDidStop_finished(nullptr, true);
    // The controller is told that its animation stopped, and the rep answers by letting go of it.
    // Both kinds of pulse were alive until now, so this is where ending the wrong one would show.
    EXPECT_FALSE(rep->linkPulseController());
    EXPECT_EQ(rep->findHighlightRanges().size(), 1u);
    // The find pulse's own end takes the find highlight.
    rep->pulseAnimationDidStop(nullptr);
    // No link pulse is left by now, so the rep's own stop callback has just the find highlight to
    // end.
    EXPECT_TRUE(rep->findHighlightRanges().empty());
}
