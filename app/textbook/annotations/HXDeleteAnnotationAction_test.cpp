/*
 * Runs one delete action through commit, a repeated commit and undo against a record stored by the
 * shared Lesson fixture, watching the record's flag and the change list.
 */
#include "HXDeleteAnnotationAction.h"

#include "HXAnnotationActionTesting.h"

#include <gtest/gtest.h>

using hxactiontest::Lesson;

TEST(HXDeleteAnnotationAction, DeletesSoftlyAndAMissingRecordDoesNothing) {
    Lesson lesson;
    Ref<DXAnnotation> a = lesson.stored(DXAnnotationTypeHighlight, {0, 3});
    auto remove = HXDeleteAnnotationAction::makeWithAnnotation(a.get());
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    remove->commitWithChangeList_annotationHost_moc(list.get(), &lesson.host, lesson.moc.get());
    EXPECT_TRUE(a->isAnnotationDeleted());
    remove->commitWithChangeList_annotationHost_moc(list.get(), &lesson.host, lesson.moc.get());  // deleted already: not found
    // Two commits leave one entry, filed under the GUID of the lesson's node.
    EXPECT_EQ(list->deletedAnnotationUUIDsForContentNodeID(lesson.node->nodeGUID()).size(), 1u);
    // The null list shows that undo clears the flag even when nobody collects changes.
    remove->undoWithChangeList_annotationHost_moc(nullptr, &lesson.host, lesson.moc.get());
    EXPECT_FALSE(a->isAnnotationDeleted());
}
