/*
 * Checks gutter items alone and inside a real gutter storage: how they sort, which parts they list
 * as children, and what they answer about their stage, order and pop-up. The objects are real ones
 * made in a fresh context for each test, so the ordering test also exercises the storage's own
 * sorting.
 */
#include "HXWGutterInfo.h"

#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "app/textbook/model/HXWGutterObjectPositioning.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The position goes to the associated info, not to the item, since that is what the page ordering
// looks at; the item itself gets no stage.
Ref<HXWGutterInfo> gutterItem(RVPObjectContext* context, double x, double y, uint64_t order) {
    Ref<HXWGutterInfo> item = HXWGutterInfo::makeWithContext(context);
    item->setAssociatedInfo(RVDInfo::makeWithContext_geometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle(GFPoint{x, y}, GFSize{10, 10}, 0)));
    item->setGutterOrder(order);
    return item;
}

}  // namespace

// At one place in the text, gutter items go by their associated info's place on the page (top first, then
// left first); with the gutter order, by that order alone.
TEST(HXWGutterInfo, TheGutterStorageOrdersItemsByTheirAssociatedInfosOrTheirGutterOrder) {
    auto context = RVPObjectContext::make();
    auto storage = HXWGutterDrawableStorage::makeWithContext(context.get());
    // The gutter orders 1, 0 and 2 run against the page order, so the two expected lists differ
    // and neither sort can pass for the other.
    auto lowLeft = gutterItem(context.get(), 0, 50, 1), lowRight = gutterItem(context.get(), 30, 50, 0),
         top = gutterItem(context.get(), 90, 10, 2);
    auto early = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    auto place = [&](const Ref<OBObject>& drawable, uint64_t index) {
        auto positioning = HXWGutterObjectPositioning::makeWithContext(context.get());
        positioning->setBodyCharIndex(index);
        storage->addDrawable_positioning_insertContext(drawable, positioning);
    };
    place(top, 20);
    place(lowLeft, 20);
    place(lowRight, 20);
    // Added last but at the lowest character index, so it must come first: the place in the text
    // outranks the place on the page.
    place(early, 3);
    EXPECT_EQ(storage->orderedDrawables(), (std::vector<Ref<OBObject>>{early, top, lowLeft, lowRight}));
    // The same storage is switched over after it has already been read once, so the order must be
    // worked out anew. By gutter order lowRight (0), lowLeft (1) and top (2) follow each other,
    // and early stays last, where it was added.
    storage->setShouldUseGutterOrder(true);
    EXPECT_EQ(storage->orderedDrawables(), (std::vector<Ref<OBObject>>{lowRight, lowLeft, top, early}))
        << "ascending gutter order; the plain info ties with everything and keeps its place";
}

TEST(HXWGutterInfo, ItsPartsAreItsChildrenInDrawingOrder) {
    auto context = RVPObjectContext::make();
    auto item = HXWGutterInfo::makeWithContext(context.get());
    auto stage = RVDInfo::makeWithContext_geometry(context.get(), nullptr), title = RVDInfo::makeWithContext_geometry(context.get(), nullptr);
    // Title before stage, the reverse of the drawing order, shows that the order of the setter
    // calls does not matter. No background is set, so the list has two entries.
    item->setTitleShape(title);
    item->setStageInfo(stage);
    EXPECT_EQ(item->childInfos(), (std::vector<Ref<OBObject>>{stage, title}));
    EXPECT_EQ(stage->parentInfo(), item.get());
    EXPECT_EQ(item->gutterOrderCompare(stage.get()), 0) << "only gutter items have a gutter order";
}

TEST(HXWGutterInfo, StageFrameOrderAndPopUp) {
    auto context = RVPObjectContext::make();
    auto item = HXWGutterInfo::makeWithContext(context.get());
    EXPECT_TRUE(GFRectIsNull(item->stageFrame())) << "no stage";
    struct Case {
        GFPoint position;
        GFSize size;
        bool null;
    } cases[] = {{{10, 20}, {30, 40}, false}, {{NAN, 0}, {30, 40}, true}, {{0, 0}, {INFINITY, 4}, true}};
    // One item is reused, so each pass also replaces the stage of the pass before. A single bad
    // coordinate or side is enough to make the whole frame null.
    for (const Case& c : cases) {
        item->setStageInfo(RVDInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(c.position, c.size, 0)));
        const GFRect frame = item->stageFrame();
        EXPECT_EQ(GFRectIsNull(frame), c.null);
        if (!c.null) {
            EXPECT_EQ(frame, (GFRect{c.position, c.size}));
        }
    }
    auto same = gutterItem(context.get(), 0, 0, 7), other = gutterItem(context.get(), 0, 0, 7);
    EXPECT_EQ(same->gutterOrderCompare(other.get()), 0) << "the same order compares equal";
    // Read as a signed number this would be -1 and sort before 7.
    other->setGutterOrder(UINT64_MAX);
    EXPECT_EQ(same->gutterOrderCompare(other.get()), -1) << "unsigned";
    EXPECT_EQ(other->gutterOrderCompare(same.get()), 1);

    EXPECT_EQ(item->popUpInfo(), nullptr) << "an associated info that owns no pop-up";
    EXPECT_EQ(item->layoutClass(), obClassNamed("HXWGutterLayout"));
}
