/*
 * Checks where markers end up, which note a touch finds and how highlighting follows a note.
 * Markers here are 20 × 20 at scale 1, and the expected frames are in scaled coordinates while
 * touch points are unscaled. Every test sets the owner's size and scale before adding notes,
 * because a marker is sized and placed when its note is added.
 */
#include "app/reader/annotations/views/DXMarginNotesController.h"

#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXMarginNote.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationMarker.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXLayer.h"

#include <limits>

class DXMarginNotesControllerTest : public DXAnnotationViewsTest {
protected:
    Ref<DXMarginNotesController> controller = DXMarginNotesController::make();
    // The uuid is set by the caller because it decides the order of notes at the same height.
    Ref<DXMarginNote> note(const std::string& uuid, GFFloat y, int32_t side = 0, GFFloat xOffset = 0) {
        Ref<DXAnnotation> a = annotation(DXAnnotationStyleGreen);
        a->setAnnotationUuid(uuid);
        Ref<DXMarginNote> n = DXMarginNote::make();
        n->setAnnotation(a);
        n->setTheme(DXAnnotationTheme::greenTheme(4));
        n->setYStart(y);
        n->setSide(side);
        n->setXOffset(xOffset);
        return n;
    }
    // Only for notes already added: for others the marker is null and is dereferenced here.
    GFRect frameOf(DXMarginNote* n) { return controller->markerForMarginNote(n)->layer()->frame(); }
};

TEST_F(DXMarginNotesControllerTest, NotesAtOneHeightStackDownInUuidOrder) {
    controller->setOwnerSize({768, 1024});
    for (GFFloat scale : {1.0, 2.0}) {
        controller->setOwnerScale(scale);
        auto c = note("c", 100), a = note("a", 100), b = note("b", 100);
        // Added in the order c, a, b, so neither the order of adding nor its reverse would pass
        // for uuid order.
        for (auto* n : {c.get(), a.get(), b.get()}) controller->addMarginNote(n);
        EXPECT_EQ(frameOf(a.get()).origin, (GFPoint{10 * scale, 100 * scale}));
        EXPECT_GE(frameOf(b.get()).origin.y, GFRectGetMaxY(frameOf(a.get())) + 6 * scale);
        EXPECT_GE(frameOf(c.get()).origin.y, GFRectGetMaxY(frameOf(b.get())) + 6 * scale);
        // With the line above this bounds the gap from both sides: c sits directly under b, with
        // less than a point to spare for rounding. At scale 1 the tops are 100, 126 and 152.
        EXPECT_LT(frameOf(c.get()).origin.y, GFRectGetMaxY(frameOf(b.get())) + 6 * scale + 1);
        // Emptying the controller makes the next round build its markers at the new scale.
        for (auto* n : {c.get(), a.get(), b.get()}) controller->removeMarginNote(n);
    }
    EXPECT_EQ(controller->marginNoteCount(), 0u);
}

TEST_F(DXMarginNotesControllerTest, SidesAndInsets) {
    struct Case { int32_t side; bool compact; GFFloat xOffset; GFFloat x; };
    // Right side: 768 − 10 − 20 = 738, or 768 − 4 − 20 = 744 when compact. Left side: the inset
    // plus the note's offset, 10 + 3 = 13. The height is 10 plus the owner's origin of 50.
    const Case cases[] = {{1, false, 0, 738}, {1, true, 0, 744}, {0, false, 3, 13}, {0, true, 0, 4}};
    controller->setOwnerFrame({{0, 50}, {768, 1024}});
    for (const Case& c : cases) {
        controller->setCompactPresentation(c.compact);
        auto n = note("n", 10, c.side, c.xOffset);
        controller->addMarginNote(n.get());
        EXPECT_EQ(frameOf(n.get()).origin, (GFPoint{c.x, 60})) << c.side << c.compact;
        controller->removeMarginNote(n.get());
    }
}

TEST_F(DXMarginNotesControllerTest, TouchTargetsAreScaledAndTheNearestCentreWins) {
    // The size of the target depends on the device, so it is fixed before any hit test.
    PSDeviceModelScope phone(PSDeviceModel::phone());
    controller->setOwnerSize({320, 480});
    controller->setOwnerScale(2);
    auto n = note("n", 100);
    controller->addMarginNote(n.get());
    // The marker: (20, 200) 40 × 40 at scale 2, centred on (40, 220); the target is 80 × 56 there.
    EXPECT_EQ(frameOf(n.get()), (GFRect{{20, 200}, {40, 40}}));
    struct Case { GFPoint p; bool hit; };
    // Doubled, the target spans 0 to 80 across and 192 to 248 down. So 0.5 becomes 1 and hits
    // while −0.5 becomes −1 and misses; 123.5 becomes 247 and hits while 124.5 becomes 249 and
    // misses.
    const Case cases[] = {{{20, 110}, true}, {{0.5, 110}, true}, {{-0.5, 110}, false}, {{20, 123.5}, true}, {{20, 124.5}, false}};
    for (const Case& c : cases) EXPECT_EQ(controller->marginNoteAtPoint(c.p) == n.get(), c.hit) << c.p.x << "," << c.p.y;

    auto below = note("o", 128);  // its target overlaps the first one's
    controller->addMarginNote(below.get());
    // The layer frame is scaled but the query is not, hence the division by the scale of 2.
    const GFFloat belowCentre = GFRectGetMidY(frameOf(below.get())) / 2;
    EXPECT_EQ(controller->marginNoteAtPoint({20, belowCentre - 2}), below.get());
    EXPECT_EQ(controller->marginNoteAtPoint({20, 111}), n.get());

    PSDeviceModelScope tablet(PSDeviceModel::tablet());
    // The target is now 240 wide around 40 and starts at −80, so −9, doubled to −18, hits; on the
    // phone even −0.5 was outside.
    EXPECT_TRUE(controller->hasMarginNoteAtPoint({-9, 110}));  // 120 wide on a tablet
}

TEST_F(DXMarginNotesControllerTest, ScaleThatIsNoPositiveNumberCountsAsOne) {
    controller->setOwnerSize({768, 1024});
    // Each of these values must give the same frame and the same hit as a scale of 1.
    for (GFFloat scale : {0.0, -3.0, std::numeric_limits<GFFloat>::quiet_NaN(), std::numeric_limits<GFFloat>::infinity()}) {
        controller->setOwnerScale(scale);
        auto n = note("n", 100);
        controller->addMarginNote(n.get());
        EXPECT_EQ(frameOf(n.get()), (GFRect{{10, 100}, {20, 20}})) << scale;
        EXPECT_EQ(controller->marginNoteAtPoint({20, 110}), n.get());
        controller->removeMarginNote(n.get());
    }
}

TEST_F(DXMarginNotesControllerTest, HighlightingFollowsTheNoteAndRemovalDropsIt) {
    auto a = note("a", 10), b = note("b", 300);
    controller->addMarginNote(a.get());
    controller->addMarginNote(b.get());
    controller->highlightMarginNote(a.get());
    controller->highlightMarginNote(b.get());
    EXPECT_EQ(controller->markerForMarginNote(a.get())->effect(), 1);
    // Removing a highlighted note must also take it off the highlighted list, so that clearing all
    // highlights afterwards deals with b alone.
    controller->removeMarginNote(a.get());
    EXPECT_FALSE(controller->isMarginNoteHighlighted(a.get()));
    controller->unhighlightAllMarginNotes();
    EXPECT_EQ(controller->markerForMarginNote(b.get())->effect(), 0);
    EXPECT_FALSE(controller->isMarginNoteHighlighted(b.get()));
    auto stranger = note("s", 0);
    // Highlighting a note that was never added must neither fail nor record it.
    controller->highlightMarginNote(stranger.get());
    EXPECT_FALSE(controller->isMarginNoteHighlighted(stranger.get()));
    // Only b is left: a was removed, and the stranger got no marker.
    EXPECT_EQ(controller->layers().size(), 1u);

    auto copy = b->copy();
    EXPECT_EQ(copy->annotation(), b->annotation());
    EXPECT_EQ(copy->yStart(), 300);
}
