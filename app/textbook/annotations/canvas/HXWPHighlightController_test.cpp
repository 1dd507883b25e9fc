// The highlight controller over a real text rep: the textbook's rep of a laid-out text box on the engine's
// canvas, made lazily by the rep by class name. The annotations come from an annotation source of records
// that answer the fields the annotation controller's cached records answer.
#include "HXWPHighlightController.h"

#include "HXHighlightContentLayer.h"

#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// One stored annotation as the highlight controller reads it.
class TRecord : public OBObject {
public:
    // Becomes the key of the controller's annotationCache(), so two record objects with one uuid
    // are two states of the same annotation. Tests use that to replace an annotation by showing a
    // fresh object under its old uuid.
    std::string uuid;
    OBRange range{0, 0};
    // Decides how the annotation is drawn: in these tests 1, 2 and 3 give highlights and 6 gives
    // an underline, which also stacks above highlights whatever its date.
    int64_t style = 3;
    // While this is empty the annotation gets no margin marker.
    std::string note;
    // Orders annotations within one group: the later date is drawn over the earlier one and wins
    // the hit test.
    OBDate created;
    const std::string& annotationUuid() const { return uuid; }
    OBRange annotationStorageRange() const { return range; }
    int64_t annotationStyle() const { return style; }
    const std::string& annotationNote() const { return note; }
    OBDate annotationCreationDate() const { return created; }
};

Ref<TRecord> record(std::string uuid, OBRange range, int64_t style = 3, double created = 0, std::string note = {}) {
    Ref<TRecord> r = adopt(new TRecord());
    r->uuid = std::move(uuid);
    r->range = range;
    r->style = style;
    r->created = OBDate::withTimeIntervalSinceReferenceDate(created);
    r->note = std::move(note);
    return r;
}

// The storage's annotation source: the records meeting a range, and its clients told of changes.
class TSource : public OBObject, public HXWPAnnotationSource {
public:
    std::vector<Ref<TRecord>> records;
    std::vector<OBObject*> clients;
    // Clients are kept as plain pointers, without ownership, so a client has to take itself out
    // before it goes away. A torn-down controller does so through removeInterest.
    void addInterest(OBObject* c) override { clients.push_back(c); }
    void removeInterest(OBObject* c) override { std::erase(clients, c); }
    // A record meets the range when the two share at least one character. Ranges that only touch
    // do not meet: {5, 9} ends at 14, so against {14, 4} the test is 14 < 14 and fails. Empty
    // ranges on either side match nothing. A record reaching past the end of the text is still
    // handed out, and leaving it undrawn is the controller's job.
    std::vector<Ref<OBObject>> annotationsForRange(OBRange range) override {
        std::vector<Ref<OBObject>> found;
        for (const auto& r : records)
            if (range.length && r->range.length && std::max(r->range.location, range.location) < std::min(r->range.end(), range.end()))
                found.emplace_back(r);
        return found;
    }
    void changed() {
        // The loop runs over a copy because a client may add or remove itself while it is being
        // told, which would invalidate an iteration over the live list.
        const std::vector<OBObject*> told = clients;
        // {0, 28} is the whole default text: 20 characters up to the first newline, 4 for the
        // white-space line and 4 for "last".
        for (OBObject* c : told) obSend<void>(c, obSel("annotationsChangedInRange:"), OBRange{0, 28});
    }
};

// A text rep whose content node is a stand-in (any object).
class TNodeRep : public HXWPRep {
public:
    Ref<OBObject> node = Ref<OBObject>(RVPObjectContext::make());
    Ref<OBObject> contentNode() { return node; }
};

// The canvas controller: it reads highlights, shows the whole canvas and counts layout invalidations.
class TReader : public OBObject {
public:
    // Tests compare this count before and after a step, since an unneeded invalidation leaves no
    // other trace in the results.
    int invalidated = 0;
    bool supportsReadingHighlights() { return true; }
    // Large enough to hold the whole box, which stands at (10, 20) and is 44 by 200, so no
    // highlight is left out for being out of sight.
    GFRect visibleUnscaledRect() { return {{0, 0}, {300, 300}}; }
    void layoutInvalidated() { ++invalidated; }
};

void registerDoubles() {
    // SetUp calls this for each test, but the registry is shared by the process. The static
    // initializer runs the registration a single time, on the first call.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TRecord, OBObject>("THighlightRecord")
            .exposed("annotationUuid", &TRecord::annotationUuid)
            .exposed("annotationStorageRange", &TRecord::annotationStorageRange)
            .exposed("annotationStyle", &TRecord::annotationStyle)
            .exposed("annotationNote", &TRecord::annotationNote)
            .exposed("annotationCreationDate", &TRecord::annotationCreationDate);
        r.def<TSource, OBObject>("THighlightSource");
        // The factory lets SetUp make the rep by class name. storageContentNode goes through
        // dispatch, so a caller that sends it by name reaches the node held here.
        r.def<TNodeRep, HXWPRep>("THighlightNodeRep")
            .factory([] { return Ref<OBObject>(adopt(new TNodeRep())); })
            .dispatched("storageContentNode", &TNodeRep::contentNode);
        r.def<TReader, OBObject>("THighlightReader")
            .exposed("supportsReadingHighlights", &TReader::supportsReadingHighlights)
            .exposed("visibleUnscaledRect", &TReader::visibleUnscaledRect)
            .exposed("layoutInvalidated", &TReader::layoutInvalidated);
        return true;
    }();
    (void)once;
}

// "aaaa bbbb cccc dddd\n   \nlast" in a box 44 wide of the test font (4 points a unit): the lines are
// "aaaa bbbb " (0-10), "cccc dddd\n" (10-20), "   \n" (20-24) and "last" (24-28).
class HXWPHighlightControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerDoubles();
        GFFont::setUsesTestMetrics(true);
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        body->setValue_forProperty(OBValue(8.0), 17);
        // The text comes from a member, not a literal, so a derived fixture can change it in its
        // constructor, which runs before SetUp.
        text = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context.get(), textString,
                                                                                 RVWPStorageKindBody, sheet.get(), body.get());
        source = adopt(new TSource());
        // The source is attached before the rep exists, so it is already there when the rep first
        // makes its highlight controller and that controller registers as a client.
        text->setAnnotationSource(source.get());
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {44, 200}, boxAngle), nullptr, text);
        icc->setInfosToDisplay({box});
        icc->layoutIfNeeded();
        shape = dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()));
        ASSERT_TRUE(shape && shape->containedRep());
        // The reader has to be in place before a test first calls controller(): the rep makes a
        // highlight controller only while it can read highlights, and the reader is what answers
        // that question here.
        icc->canvas()->setCanvasController(reader.get());
        // This is a second rep over the column layout that the shape's own rep already uses.
        // Sharing the layout gives it real line metrics, and taking the same shape as parent lets
        // its natural coordinates convert to canvas coordinates.
        rep = Ref<HXWPRep>(dynamic_cast<HXWPRep*>(obClassNamed("THighlightNodeRep")->makeInstance().get()));
        rep->initWithLayout_canvas(shape->containedRep()->layout(), icc->canvas());
        rep->setParentRep(shape);
    }
    void TearDown() override {
        // The highlight controller goes first, while the canvas, its controller and the shape are
        // all still there. The check on rep matters because one test clears it, and controller()
        // dereferences rep without looking.
        if (rep && controller()) controller()->teardown();
        icc->canvas()->setCanvasController(nullptr);
        icc->teardown();
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    // Asking is what creates the controller, so the first call in a test has that side effect. The
    // result is null when the rep gives none or gives one of another class, hence the
    // ASSERT_TRUE(controller()) that opens the tests using it.
    HXWPHighlightController* controller() { return dynamic_cast<HXWPHighlightController*>(rep->highlightController()); }
    void show(std::vector<Ref<TRecord>> records) {
        // The list is replaced before the notice goes out, because the controller reads the
        // annotations back from the source when it is told. On the main thread the cache is up to
        // date once show() returns.
        source->records = std::move(records);
        source->changed();
    }
    std::vector<Ref<UXLayer>> layers(GFFloat scale = 1) {
        // This does more than read: it builds the missing highlights of annotations in sight, so
        // tests call it before they look at a record's highlight or marker.
        return controller()->highlightLayersInCanvasUnscaledRect_scale({{0, 0}, {300, 300}}, scale);
    }
    Ref<HXHighlight> highlightOf(const std::string& uuid) {
        auto it = controller()->annotationCache().find(uuid);
        // Null has two meanings here: the uuid is not in the cache, or its record has no highlight
        // yet because the layers were not asked for since it came in.
        return it == controller()->annotationCache().end() ? nullptr : it->second->highlight();
    }
    // The canvas point in the middle of a character's caret box.
    GFPoint pointAt(uint64_t index) {
        const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(index);
        // A character is 4 points wide, so 2 points in is its middle, and 1 point above the
        // baseline is inside the line box, since y grows downwards.
        return rep->convertNaturalPointToUnscaledCanvas({GFRectGetMinX(m.selectionRect) + 2, m.baseline - 1});
    }

    // Character indexes in the tests count into this string: "aaaa" is 0-4, "bbbb" 5-9, "cccc"
    // 10-14, "dddd" 15-19 and "last" 24-28, each end excluded.
    std::string textString = "aaaa bbbb cccc dddd\n   \nlast";
    GFFloat boxAngle = 0;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<TReader> reader = adopt(new TReader());
    Ref<TSource> source;
    Ref<HXWPStorage> text;
    Ref<RVWPShapeInfo> box;
    // Not owned: the shape belongs to the canvas, and recreating the canvas's reps leaves this
    // pointer dangling.
    RVWPShapeRep* shape = nullptr;
    Ref<HXWPRep> rep;
};

}  // namespace

TEST_F(HXWPHighlightControllerTest, TheRepMakesItOnceByNameAndItListensToTheSource) {
    ASSERT_TRUE(controller());
    EXPECT_EQ(controller(), rep->highlightController());
    EXPECT_EQ(controller()->parentRep(), rep.get());
    EXPECT_EQ(obClassNameOf(controller()->marginNotesController()), "HXMarginNotesController");
    EXPECT_EQ(controller()->rangeOfInterest(), (OBRange{0, 28}));
    EXPECT_TRUE(std::find(source->clients.begin(), source->clients.end(), controller()) != source->clients.end());
    controller()->teardown();
    EXPECT_TRUE(std::find(source->clients.begin(), source->clients.end(), controller()) == source->clients.end())
        << "a torn-down controller is told nothing";
}

TEST_F(HXWPHighlightControllerTest, OneLayerPerLaidOutLineWithoutWhiteSpaceOrTextPastTheEnd) {
    ASSERT_TRUE(controller());
    const struct {
        OBRange range;
        std::vector<OBRange> lines;  // the highlighted part of each line, in characters
        std::vector<GFFloat> x;      // where each starts on its line
    } cases[] = {
        {{5, 9}, {{5, 4}, {10, 4}}, {20, 0}},    // "bbbb cccc": the space at the first line's end is trimmed
        {{17, 9}, {{17, 2}, {24, 2}}, {28, 0}},  // the white-space line gives no line
        {{24, 4}, {{24, 4}}, {0}},               // ending exactly at the storage's end
        {{24, 5}, {}, {}},                       // one past it: not drawn at all
    };
    for (const auto& c : cases) {
        // Each case reuses the uuid "a" with a new object, so from the second case on this also
        // checks that a cached annotation gives way to its new state.
        show({record("a", c.range)});
        std::vector<Ref<UXLayer>> made = layers();
        ASSERT_EQ(made.size(), c.lines.size()) << c.range.location << "+" << c.range.length;
        // The source does hand out {24, 5}, as it overlaps {0, 28}. The controller turns it down
        // because it ends at 29 in a text of 28 characters, and keeps no record for it.
        if (c.lines.empty()) {
            EXPECT_TRUE(controller()->annotationCache().empty());
            continue;
        }
        Ref<HXHighlight> h = highlightOf("a");
        ASSERT_TRUE(h);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const HXHighlightLine& line = *h->lines()[i];
            const OBRange part = c.lines[i];
            // One character into the part is still on the same line, as the shortest part here has
            // two characters.
            const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(part.location + 1);
            EXPECT_NEAR(GFRectGetMinX(line.currentLineRect()), c.x[i], 0.01) << part.location;
            // With 4 points a character, "bbbb" is 16 wide. Its start at x 20 is the five
            // characters before it, and "dd" at 17 starts at (17 - 10) * 4 = 28.
            EXPECT_NEAR(line.currentLineRect().size.width, 4.0 * part.length, 0.01) << part.location;
            EXPECT_NEAR(GFRectGetMinY(line.currentLineRect()), m.baseline - m.ascent, 0.01);
            EXPECT_NEAR(line.currentLineRect().size.height, m.ascent + m.descent, 0.01);
            EXPECT_EQ(line.baseline(), m.baseline);
            EXPECT_EQ(line.underlineOffset(), 1) << "no inline picture on the line";
            EXPECT_GE(line.fullLineRect().size.width, line.currentLineRect().size.width);
            EXPECT_EQ(made[i].get(), line.contentLayer());
            // A highlight covers the line box with its edges on whole device pixels.
            const GFRect frame = made[i]->frame();
            // The frame may only grow outwards from the line box: its top lies at or above the
            // box's top and its bottom at or below the box's bottom, so rounding never uncovers
            // part of the text.
            EXPECT_LE(GFRectGetMinY(frame), GFRectGetMinY(line.currentLineRect()));
            EXPECT_GE(GFRectGetMaxY(frame), GFRectGetMaxY(line.currentLineRect()));
            EXPECT_EQ(GFRectGetMinY(frame), std::floor(GFRectGetMinY(frame)));
        }
        // The rectangle runs from the top of the first highlighted line to the bottom of the last.
        // For {17, 9} it therefore spans the white-space line in between, although no layer covers
        // that line.
        EXPECT_EQ(controller()->highlightRectForAnnotation(source->records[0].get()).size.height,
                  GFRectGetMaxY(h->lines().back()->fullLineRect()) - GFRectGetMinY(h->lines().front()->fullLineRect()));
    }
}

TEST_F(HXWPHighlightControllerTest, TheLayersDrawThePageThenTheStylesColourAndUnderlinesFollowTheContentsScale) {
    ASSERT_TRUE(controller());
    show({record("h", {0, 4}, 3), record("u", {5, 4}, 6)});
    std::vector<Ref<UXLayer>> made = layers();
    ASSERT_EQ(made.size(), 2u);
    auto* highlight = dynamic_cast<HXHighlightContentLayer*>(made[0].get());
    ASSERT_TRUE(highlight);
    Ref<DXAnnotationTheme> yellow = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(3, 4, false);
    ASSERT_TRUE(highlight->highlightColor());
    // The layer is compared with the theme's own colour for the style, not with fixed components,
    // so the test holds if the theme's yellow is changed.
    EXPECT_TRUE(highlight->highlightColor()->isEqual(yellow->highlightColor()->gfColor().get()));
    EXPECT_TRUE(highlight->backgroundColor()->isEqual(GFColor::makeGray(1).get())) << "the fixed theme's white page";
    EXPECT_EQ(highlight->blendMode(), 0);
    EXPECT_FALSE(highlight->isHidden());
    EXPECT_TRUE(highlight->needsDisplay());

    // An underline's thickness: ceil(s' · k · scale) / s', k = 1.5 above contents scale 1, else 2.
    const struct {
        GFFloat contentsScale, viewScale, thickness;
    } cases[] = {{2, 1, 1.5}, {1, 1, 2}, {2, 2, 3}, {3, 1, 5.0 / 3}};
    for (const auto& c : cases) {
        icc->canvas()->setContentsScale(c.contentsScale);
        // The layers are asked for again after the contents scale has changed, because their
        // frames are worked out during that call.
        made = layers(c.viewScale);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_NEAR(made[1]->frame().size.height, c.thickness, 1e-9) << c.contentsScale << " " << c.viewScale;
        const double baseline = highlightOf("u")->lines()[0]->baseline();
        EXPECT_GE(GFRectGetMinY(made[1]->frame()), baseline) << "under the baseline";
    }
}

TEST_F(HXWPHighlightControllerTest, UnderlinesStackOverHighlightsAndNewerOverOlderAndTheTopOneIsHit) {
    ASSERT_TRUE(controller());
    const struct {
        std::vector<Ref<TRecord>> records;
        std::vector<std::string> order;  // bottom first
    } cases[] = {
        {{record("under", {5, 9}, 6, 1), record("high", {5, 9}, 3, 2)}, {"high", "under"}},
        {{record("new", {5, 9}, 2, 9), record("old", {5, 9}, 1, 3)}, {"old", "new"}},
    };
    for (const auto& c : cases) {
        show(c.records);
        std::vector<Ref<UXLayer>> made = layers();
        // Two annotations over the same two lines, "bbbb" and "cccc", give four layers. They come
        // annotation by annotation, bottom first, so index 0 is the lower one's first line and
        // index 3 the upper one's second line.
        ASSERT_EQ(made.size(), 4u);
        EXPECT_EQ(made[0].get(), highlightOf(c.order[0])->lines()[0]->contentLayer());
        EXPECT_EQ(made[3].get(), highlightOf(c.order[1])->lines()[1]->contentLayer());
        // The first case's underline is older than the highlight and still wins, so kind comes
        // before date. The second case lists the newer record first, so the order has to come from
        // the dates and not from the source.
        Ref<HXHighlight> hit = controller()->highlightAtCanvasPoint(pointAt(6));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit, highlightOf(c.order[1]));
        EXPECT_EQ(controller()->annotationForRange({6, 1}).get(), hit->annotation());
        EXPECT_TRUE(controller()->isCanvasPointOnHighlight(pointAt(11)));
        // A column answers the union of the highlight's line boxes: the lines below it are free.
        EXPECT_FALSE(controller()->highlightAtCanvasPoint(pointAt(25)));
    }
}

TEST_F(HXWPHighlightControllerTest, ANoteShowsOneMarkerThatGoesWithTheNote) {
    ASSERT_TRUE(controller());
    Ref<TRecord> noted = record("n", {5, 9}, 3, 0, "remember");
    show({noted, record("plain", {0, 4})});
    layers();
    DXMarginNotesController* notes = controller()->marginNotesController();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->layers().size(), 1u);
    // Holding the marker here keeps the object alive after its record drops it, so ownsMarginNote
    // can still be asked about it at the end.
    Ref<DXMarginNote> marker = controller()->annotationCache().at("n")->marginNote();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(controller()->ownsMarginNote(marker.get()));
    EXPECT_FALSE(controller()->annotationCache().at("plain")->marginNote());

    // The same annotation, its note deleted: a new object, so the record takes it and its marker goes.
    show({record("n", {5, 9}, 3, 0), record("plain", {0, 4})});
    // No layers() call comes between the notice and this check: the marker goes with the cache
    // update itself, without waiting for the next drawing pass.
    EXPECT_FALSE(controller()->annotationCache().at("n")->marginNote());
    EXPECT_TRUE(notes->layers().empty());
    EXPECT_FALSE(controller()->ownsMarginNote(marker.get()));
}

TEST_F(HXWPHighlightControllerTest, UnchangedAnnotationsNeitherRedrawNorInvalidate) {
    ASSERT_TRUE(controller());
    Ref<TRecord> a = record("a", {0, 4});
    show({a});
    const int after = reader->invalidated;
    EXPECT_GT(after, 0) << "a new annotation invalidates the layers";
    // An annotation near the visible bounds that has no highlight yet is what makes a redraw
    // necessary. Once layers() has built it, the same question is answered with false.
    EXPECT_TRUE(controller()->needsToRedrawForVisibleBounds({{0, 0}, {100, 100}})) << "not drawn yet";
    EXPECT_FALSE(controller()->needsToRedrawForVisibleBounds({{5000, 5000}, {10, 10}})) << "far from the rep";
    layers();
    EXPECT_FALSE(controller()->needsToRedrawForVisibleBounds({{0, 0}, {100, 100}}));
    // Counted after layers(), so whatever building the highlight invalidated is not taken for an
    // effect of the next notice.
    const int built = reader->invalidated;
    // The source hands out the very same record objects, and the update finds nothing to do. A
    // fresh object with equal fields would be taken as a change.
    source->changed();
    EXPECT_EQ(reader->invalidated, built) << "the same objects again";
    Ref<HXHighlight> kept = highlightOf("a");
    // The area reaches well beyond the box on all sides, so no line drops out for being outside
    // it. The false answer then means that the line's properties came out as they already were.
    EXPECT_FALSE(controller()->p_updateHighlight_toRange_rect(kept.get(), {0, 4}, {{-100, -100}, {400, 400}}))
        << "no line moved";
    show({});
    EXPECT_GT(reader->invalidated, built);
    EXPECT_TRUE(controller()->annotationCache().empty());
    EXPECT_TRUE(kept->lines().size() == 1) << "the highlight object itself is left as it was";
}

TEST_F(HXWPHighlightControllerTest, UpdatesFromAnotherThreadRunOnTheMainThread) {
    ASSERT_TRUE(controller());
    // Set directly and not through show(), which would send the notice on this thread and fill the
    // cache at once.
    source->records = {record("a", {0, 4})};
    // The controller was already made by the assertion above, so the worker does not create it off
    // the main thread.
    std::thread worker([&] { controller()->updateCachedAnnotations(); });
    worker.join();
    // The worker has finished, yet its update merely waits in the main queue. This thread is the
    // main one and has not run that queue since, so the cache has to be still empty.
    EXPECT_TRUE(controller()->annotationCache().empty()) << "not before the main queue runs";
    OBTestPump::runUntil([&] { return !controller()->annotationCache().empty(); });
    EXPECT_EQ(controller()->annotationCache().size(), 1u);
}

TEST_F(HXWPHighlightControllerTest, TheRepsBackgroundLayerDrawsTheHighlightWhereTheTextStands) {
    ASSERT_TRUE(controller());
    show({record("a", {5, 4}, 3)});  // "bbbb", yellow
    rep->updateFromLayout();
    std::vector<Ref<UXLayer>> collected;
    rep->addAdditionalChildLayersToArray(&collected);
    ASSERT_FALSE(collected.empty());
    UXLayer* background = rep->backgroundHighlightLayer();
    // The background layer has to be the first child, because later layers draw over earlier ones
    // and the text must end up on top.
    ASSERT_EQ(collected.front().get(), background);
    ASSERT_EQ(background->sublayers().size(), 1u);

    // Shown as the canvas shows it: in the canvas's space, under the rep's place there.
    Ref<UXLayer> canvasSpace = UXLayer::make();
    canvasSpace->setFrame({{0, 0}, {100, 100}});
    canvasSpace->addSublayer(background);
    // At scale 1 an unscaled canvas point is also a pixel index, which is why the points below are
    // used for pixelAt after a plain conversion.
    Ref<GFContext> page = GFContext::makeBitmap(GFSize{100, 100}, 1, GFBitmapFormat::RGBA, true);  // y down
    canvasSpace->renderInContext(page.get());
    // The colour the layer should show: the highlight colour over the white page.
    Ref<GFContext> expected = GFContext::makeBitmap(1, 1);
    // The expected pixel is made by the same drawing steps, white first and the highlight colour
    // over it, so blending and rounding agree with the layer's for a translucent colour too.
    expected->setFillColor(GFColor::makeGray(1));
    expected->fillRect({{0, 0}, {1, 1}});
    expected->setFillColor(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(3, 4, false)->highlightColor()->gfColor());
    expected->fillRect({{0, 0}, {1, 1}});
    const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(6);
    // Natural x 22 falls in "bbbb", which covers 20 to 36, and x 2 falls in "aaaa", which covers 0
    // to 16. With the box at x 10 these are canvas x 32 and 12, both within the bitmap.
    const GFPoint inWord = rep->convertNaturalPointToUnscaledCanvas({22, m.baseline - 2});
    const GFPoint before = rep->convertNaturalPointToUnscaledCanvas({2, m.baseline - 2});
    EXPECT_EQ(page->pixelAt(size_t(inWord.x), size_t(inWord.y)), expected->pixelAt(0, 0));
    EXPECT_EQ(page->pixelAt(size_t(before.x), size_t(before.y)).alpha, 0) << "nothing over the unhighlighted word";
}

TEST_F(HXWPHighlightControllerTest, TheCanvasLayerTreeShowsTheHighlightUnderItsWord) {
    // The canvas shows this text with the textbook's rep, as a book's body infos ask for it.
    rep = nullptr;  // its shape goes with the canvas's reps
    OBClass* layout = obClassNamed("RVWPLayout");
    const OBSel override = obSel("repClassOverride");
    // The replacement affects RVWPLayout for the whole process, so the previous implementation is
    // kept and put back as soon as the reps are made. Otherwise later tests would get this rep
    // class too.
    const OBImp* engine = layout->replaceMethod(
        override, obImpFromFunction(+[](OBObject*, OBSel) -> OBClass* { return obClassNamed("THighlightNodeRep"); }));
    icc->canvas()->recreateAllLayoutsAndReps();
    icc->layoutIfNeeded();
    layout->replaceMethod(override, engine);
    auto* shown = dynamic_cast<HXWPRep*>(dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()))->containedRep());
    ASSERT_TRUE(shown);
    // This check also creates the controller, which makes it a client of the source. It has to
    // come before show(), whose notice would otherwise reach nobody.
    ASSERT_TRUE(shown->highlightController());
    // An opaque page under the reps, as a book's page shows: the highlight still shows over it, under the text.
    Ref<UXLayer> page = UXLayer::make();
    page->setFrame({{0, 0}, {100, 100}});
    page->setBackgroundColor(GFColor::makeGray(1));
    show({record("a", {5, 4}, 3)});  // "bbbb", yellow
    icc->layoutIfNeeded();
    icc->canvas()->setAdditionalLayersUnderReps_overReps({page}, {});
    icc->canvas()->layoutIfNeeded();

    Ref<GFContext> picture = GFContext::makeBitmap(GFSize{100, 100}, 1, GFBitmapFormat::RGBA, true);
    icc->canvas()->canvasLayer()->renderInContext(picture.get());
    const RVWPLineMetrics m = shown->lineMetricsAtCharIndex(6);
    const auto at = [&](GFFloat x) {
        // One point under the baseline is still inside the highlight's line box but clear of the
        // glyphs, as neither "aaaa" nor "bbbb" has a descender. The sampled pixel therefore shows
        // the highlight or the page and no text colour.
        const GFPoint p = shown->convertNaturalPointToUnscaledCanvas({x, m.baseline + 1});  // under the glyphs
        return picture->pixelAt(size_t(p.x), size_t(p.y));
    };
    Ref<GFContext> expected = GFContext::makeBitmap(1, 1);
    expected->setFillColor(GFColor::makeGray(1));
    expected->fillRect({{0, 0}, {1, 1}});
    expected->setFillColor(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(3, 4, false)->highlightColor()->gfColor());
    expected->fillRect({{0, 0}, {1, 1}});
    EXPECT_EQ(at(22), expected->pixelAt(0, 0)) << "the highlight over its word";
    EXPECT_EQ(at(2), (GFPixel{255, 255, 255, 255})) << "the page under the word before it";
    // The method is restored by now, so the canvas swaps the test's reps for its usual ones.
    // TearDown cannot reach their highlight controller, since rep is null here.
    icc->canvas()->recreateAllLayoutsAndReps();
}

namespace {

// The canvas point over the left part of a character, so it names that character and no neighbour.
GFPoint leftOf(HXWPRep* rep, uint64_t index) {
    const RVWPLineMetrics m = rep->lineMetricsAtCharIndex(index);
    // One point into a character 4 points wide is left of its middle, so the nearest caret
    // position is the one before it. pointAt aims at the middle instead, which would be ambiguous
    // for a drag.
    return rep->convertNaturalPointToUnscaledCanvas({GFRectGetMinX(m.selectionRect) + 1, m.baseline - 1});
}

}  // namespace

TEST_F(HXWPHighlightControllerTest, ADragSnapsToWholeWordsEitherWayAndNeverEndsInWhiteSpace) {
    ASSERT_TRUE(controller());
    const struct {
        uint64_t from, to;
        OBRange snapped;
    } cases[] = {
        {1, 1, {0, 4}},     // a press inside a word takes the word
        {1, 7, {0, 9}},     // "aaaa bbbb"
        {7, 1, {0, 9}},     // backwards: the same words
        {6, 12, {5, 9}},    // over the line's end: "bbbb cccc"
        {12, 6, {5, 9}},
        {4, 4, {4, 0}},     // on the space alone: nothing
        {3, 5, {0, 4}},     // up to the next word's first letter: not yet into it
        {3, 6, {0, 9}},     // into it
        {25, 26, {24, 4}},  // the last word of the storage
        {17, 25, {15, 13}}, // over the white-space line: "dddd\n   \nlast"
    };
    // The snapping takes the words touched at both ends and then trims white space off the ends,
    // while white space inside stays. From 17 to 25 the words are "dddd" (15-19) and "last"
    // (24-28), which gives {15, 13} with the white-space line included.
    for (const auto& c : cases)
        EXPECT_EQ(controller()->selectionRangeForStartPoint_currentPoint(leftOf(rep.get(), c.from), leftOf(rep.get(), c.to)), c.snapped)
            << c.from << " to " << c.to;
}

TEST_F(HXWPHighlightControllerTest, ADragStartsOnTextOrWithinTwentyPointsOfItsWordsOnly) {
    ASSERT_TRUE(controller());
    EXPECT_TRUE(controller()->shouldAllowHighlights());
    const GFRect word = controller()->p_repRectForPoint(leftOf(rep.get(), 25));  // "last"
    // The rectangle has to be non-empty, since the word's vertical middle and both edge distances
    // below are measured from it.
    ASSERT_FALSE(GFRectIsEmpty(word));
    const GFFloat y = GFRectGetMidY(word);
    const struct {
        GFFloat naturalX;
        bool starts;
    } cases[] = {{GFRectGetMinX(word) + 1, true}, {GFRectGetMaxX(word) + 19, true}, {GFRectGetMaxX(word) + 21, false}};
    for (const auto& c : cases)
        EXPECT_EQ(controller()->shouldBeginDragHighlightAtPoint(rep->convertNaturalPointToUnscaledCanvas({c.naturalX, y})), c.starts)
            << c.naturalX;
    // Without an annotation controller a drag shows nothing and an accepted one stores nothing.
    controller()->beginDragHighlightAtPoint(leftOf(rep.get(), 1));
    EXPECT_TRUE(controller()->trackingDrag());
    controller()->endDragHighlightAtPoint_accept(leftOf(rep.get(), 7), true);
    EXPECT_FALSE(controller()->trackingDrag());
    EXPECT_FALSE(controller()->currentDragAnnotation());
}

class HXWPHighlightControllerAttachmentTest : public HXWPHighlightControllerTest {
protected:
    // The three escaped bytes are one character, at index 3. The text is thus 7 characters long,
    // with "bb" at 5-7.
    HXWPHighlightControllerAttachmentTest() { textString = "aa \xEF\xBF\xBC bb"; }
};

TEST_F(HXWPHighlightControllerAttachmentTest, ADragFromAnAttachmentBackToItTakesThatOneCharacter) {
    ASSERT_TRUE(controller());
    // A press and release on the attachment covers no distance and touches no word, yet the result
    // is that one character and not an empty range as on a space.
    EXPECT_EQ(controller()->selectionRangeForStartPoint_currentPoint(leftOf(rep.get(), 3), leftOf(rep.get(), 3)), (OBRange{3, 1}));
    // Dragging on into "bb" takes the whole word: from 3 to 7, so {3, 4}.
    EXPECT_EQ(controller()->selectionRangeForStartPoint_currentPoint(leftOf(rep.get(), 3), leftOf(rep.get(), 6)), (OBRange{3, 4}));
}

class HXWPHighlightControllerEmptyTest : public HXWPHighlightControllerTest {
protected:
    HXWPHighlightControllerEmptyTest() { textString = ""; }
};

TEST_F(HXWPHighlightControllerEmptyTest, AnEmptyStorageSnapsToNothingAndStartsNoDrag) {
    ASSERT_TRUE(controller());
    // Both points lie inside the box, so the empty range comes from the text having no characters
    // and not from missing the rep.
    EXPECT_EQ(controller()->selectionRangeForStartPoint_currentPoint({12, 22}, {30, 22}), (OBRange{0, 0}));
    EXPECT_FALSE(controller()->shouldBeginDragHighlightAtPoint({12, 22}));
}

class HXWPHighlightControllerTurnedTest : public HXWPHighlightControllerTest {
protected:
    HXWPHighlightControllerTurnedTest() { boxAngle = 30; }
};

TEST_F(HXWPHighlightControllerTurnedTest, TurnedTextNeverStartsADrag) {
    ASSERT_TRUE(controller());
    EXPECT_FALSE(controller()->shouldAllowHighlights());
    // The point lies on a character, where upright text would start a drag, so the refusal is due
    // to the box's angle.
    EXPECT_FALSE(controller()->shouldBeginDragHighlightAtPoint(leftOf(rep.get(), 1)));
}

// A tile showing the rep about to be drawn: an annotation in sight without its highlight asks for a layout,
// which builds it; once built, drawing the tile again asks for none.
TEST_F(HXWPHighlightControllerTest, ATileComingIntoSightAsksForTheLayoutThatBuildsItsHighlights) {
    ASSERT_TRUE(controller());
    show({record("a", {0, 4})});
    // The rep takes its place from the layout first, so that its layer can be tiled at the right
    // position below.
    rep->updateFromLayout();
    Ref<RVDTilingHostingLayer> tiling = RVDTilingHostingLayer::make();
    tiling->setTiledLayers({Ref<UXLayer>(rep->layer())});
    ASSERT_FALSE(tiling->sublayers().empty());
    UXLayer* tile = tiling->sublayers().front().get();
    const int before = reader->invalidated;
    // Displaying the tile builds no highlight itself. It finds an annotation in sight without one
    // and invalidates the layout once, and the highlight is built by a later pass, played here by
    // layers().
    tiling->displayLayer(tile);
    EXPECT_EQ(reader->invalidated, before + 1);
    tiling->displayLayer(tile);
    EXPECT_EQ(reader->invalidated, before + 1) << "the same sight asks for one layout";
    layers();
    // Read afresh because layers() may have invalidated the layout itself, which must not count
    // against the tile.
    const int built = reader->invalidated;
    tiling->displayLayer(tile);
    EXPECT_EQ(reader->invalidated, built) << "its highlight is drawn";
    EXPECT_EQ(rep->visibleBoundsForTilingLayer(tiling.get()), (GFRect{{0, 0}, {300, 300}})) << "the canvas controller's";
}
