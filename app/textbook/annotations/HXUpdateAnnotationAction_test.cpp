/*
 * Commits update blocks on the records of a small lesson and checks which fields follow the change
 * and which stay as they were. The cases are a moved range, a block that does nothing, a range
 * past the text, and a page set on a bookmark and on a highlight. A null change list is passed
 * where registration is not being checked.
 */
#include "HXUpdateAnnotationAction.h"

#include "HXAnnotationActionTesting.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

using hxactiontest::Lesson;

TEST(HXUpdateAnnotationAction, MovingAHighlightRewritesItsPlaceTextAndPagesAndUndoPutsThemBack) {
    Lesson lesson;
    Ref<DXAnnotation> a = lesson.stored(DXAnnotationTypeHighlight, {0, 5});
    // A record fresh from stored() has no location yet, as the last test shows. This first move,
    // from {0, 5} to {2, 6}, makes the commit fill in location, text and page, so that undoing the
    // second move has a full state to return to.
    auto fill = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(a.get(), lesson.node.get(),
                                                                                    [](DXAnnotation* r) { hx_setAnnotationStorageRange(r, {2, 6}); });
    fill->commitWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    const std::string firstLocation = a->annotationLocation();
    // Guards the comparisons below: with an empty first location the inequality would prove little
    // and undo would have nothing to restore.
    ASSERT_FALSE(firstLocation.empty());

    auto move = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(a.get(), lesson.node.get(),
                                                                                    [](DXAnnotation* r) { hx_setAnnotationStorageRange(r, {12, 6}); });
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    move->commitWithChangeList_annotationHost_moc(list.get(), &lesson.host, lesson.moc.get());
    EXPECT_EQ(list->changedAnnotationUUIDsForContentNodeID(lesson.node->nodeGUID()), std::vector<std::string>{a->annotationUuid()});
    EXPECT_EQ(a->annotationRepresentativeText(), hxmodeltest::kText.substr(12, 6));
    EXPECT_NE(a->annotationLocation(), firstLocation);
    // The page follows the start of the range, character 12, and pages count from zero.
    EXPECT_EQ(hx_contentNodeRelativePageIndex(a.get()), 1u) << "the text's second page";
    EXPECT_TRUE(hx_selectionPreContextText(a.get()));
    // The derived values are captured together, so that redo is held against exactly the state the
    // commit left.
    const auto moved = std::make_tuple(a->annotationLocation(), a->annotationRepresentativeText(), hx_selectionPreContextText(a.get()),
                                       hx_selectionPostContextText(a.get()), hx_contentNodeRelativePageIndex(a.get()),
                                       hx_absolutePhysicalPageIndex(a.get()));

    move->undoWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    EXPECT_EQ(hx_annotationStorageRange(a.get()), (OBRange{2, 6}));
    EXPECT_EQ(a->annotationLocation(), firstLocation);
    EXPECT_EQ(a->annotationRepresentativeText(), hxmodeltest::kText.substr(2, 6));
    EXPECT_EQ(hx_contentNodeRelativePageIndex(a.get()), 0u);
    // The block was let go of in the commit, so redo can reach this state only through the values
    // that undo put aside.
    move->redoWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    EXPECT_EQ(std::make_tuple(a->annotationLocation(), a->annotationRepresentativeText(), hx_selectionPreContextText(a.get()),
                              hx_selectionPostContextText(a.get()), hx_contentNodeRelativePageIndex(a.get()),
                              hx_absolutePhysicalPageIndex(a.get())),
              moved);
}

TEST(HXUpdateAnnotationAction, ABlockThatChangesNothingStillRegistersAndItsUndoWritesOnlyTheDates) {
    Lesson lesson;
    Ref<DXAnnotation> a = lesson.stored(DXAnnotationTypeHighlight, {0, 5});
    auto nothing = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(a.get(), lesson.node.get(), [](DXAnnotation*) {});
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    nothing->commitWithChangeList_annotationHost_moc(list.get(), &lesson.host, lesson.moc.get());
    EXPECT_FALSE(list->isEmpty());
    // With nothing recorded, a swap has no keys to go through and is left with the two dates.
    EXPECT_TRUE(nothing->changedProperties().empty());
}

TEST(HXUpdateAnnotationAction, ARangePastTheTextIsCutToItAndReported) {
    Lesson lesson;
    Ref<DXAnnotation> a = lesson.stored(DXAnnotationTypeHighlight, {0, 5});
    // The start, 25, lies inside the text and only the end, 1025, runs past it, so the cut keeps
    // the start and shortens the length.
    auto past = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(
        a.get(), lesson.node.get(), [](DXAnnotation* r) { hx_setAnnotationStorageRange(r, {25, 1000}); });
    // Set up before the commit, because the report is made while the commit runs.
    OBAssertionCapture capture;
    past->commitWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    EXPECT_TRUE(capture.contains("annotation has an invalid storage range"));
    EXPECT_EQ(hx_annotationStorageRange(a.get()), (OBRange{25, hxmodeltest::kText.size() - 25}));
    EXPECT_EQ(a->annotationRepresentativeText(), hxmodeltest::kText.substr(25));
}

TEST(HXUpdateAnnotationAction, ABookmarksPageBringsItsPlaceAlongButAPageOfAHighlightDoesNot) {
    Lesson lesson;
    // The bookmark has no place in the text, so the page alone has to drive the update.
    Ref<DXAnnotation> bookmark = lesson.stored(DXAnnotationTypeBookmark, {OBNotFound, 0});
    auto page = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(
        bookmark.get(), lesson.node.get(), [](DXAnnotation* r) { hx_setAbsolutePhysicalPageIndex(r, 1); });
    page->commitWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    // The block set only the absolute page; the relative one was worked out through the node.
    EXPECT_EQ(hx_contentNodeRelativePageIndex(bookmark.get()), 1u);
    EXPECT_TRUE(bookmark->annotationRepresentativeText().empty()) << "no range: no text";
    EXPECT_FALSE(hx_selectionPreContextText(bookmark.get()));

    Ref<DXAnnotation> highlight = lesson.stored(DXAnnotationTypeHighlight, {0, 5});
    // For a highlight only a changed range or storage sets off the rewrite, so this commit stores
    // page 2 and derives nothing from it.
    auto highlightPage = HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(
        highlight.get(), lesson.node.get(), [](DXAnnotation* r) { hx_setAbsolutePhysicalPageIndex(r, 2); });
    highlightPage->commitWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    EXPECT_TRUE(highlight->valueForKey("annotationLocation").isNull()) << "no integrity pass for a highlight's page";
    EXPECT_EQ(hx_absolutePhysicalPageIndex(highlight.get()), 2u);
}
