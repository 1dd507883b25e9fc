/*
 * Takes one insert through commit, undo and redo and checks the record and a fresh change list
 * after each step. The record stays in the store throughout: undo marks it deleted and redo clears
 * the mark, so the same reference is read to the end.
 */
#include "HXInsertAnnotationAction.h"

#include "HXAnnotationActionTesting.h"

#include <gtest/gtest.h>

using hxactiontest::Lesson;

TEST(HXInsertAnnotationAction, AnInsertIsOneAdditionAndUndoAndRedoFlipItsDeletedFlag) {
    Lesson lesson;
    auto insert = HXInsertAnnotationAction::makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
        nullptr, "4", "2.0", "BOOK", "creator", lesson.node.get(), lesson.storage.get(), [](DXAnnotation* a) {
            a->setAnnotationType(DXAnnotationTypeHighlight);
            hx_setAnnotationStorageRange(a, {10, 4});
            // The block writes a modification date of its own, so the later comparison with the
            // creation date fails if the commit leaves the two apart.
            a->setValue_forKey(OBValue(OBDate::withTimeIntervalSinceReferenceDate(5)), "annotationModificationDate");
        });
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    insert->commitWithChangeList_annotationHost_moc(list.get(), &lesson.host, lesson.moc.get());
    const std::string node = lesson.node->nodeGUID();
    EXPECT_EQ(list->addedAnnotationUUIDsForContentNodeID(node), std::vector<std::string>{insert->annotationUuid()});
    EXPECT_TRUE(list->changedAnnotationUUIDsForContentNodeID(node).empty()) << "the filling update is part of the insert";
    // Looked up with deleted records left out, so finding it also shows that the insert left it
    // undeleted.
    Ref<DXAnnotation> a = lesson.host.annotationForUUID_includeDeleted_moc(insert->annotationUuid(), false, lesson.moc.get());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->annotationCreationDate(), a->annotationModificationDate()) << "whatever the block set";
    EXPECT_EQ(a->assetVersion(), "2.0");
    EXPECT_EQ(a->annotationCreatorIdentifier(), "creator");
    // The block gave the range {10, 4} and no text; the commit filled in characters 10 to 13.
    EXPECT_EQ(a->annotationRepresentativeText(), hxmodeltest::kText.substr(10, 4));

    Ref<HXAnnotationChangeList> undone = HXAnnotationChangeList::make();
    insert->undoWithChangeList_annotationHost_moc(undone.get(), &lesson.host, lesson.moc.get());
    EXPECT_TRUE(a->isAnnotationDeleted());
    EXPECT_EQ(undone->deletedAnnotationUUIDsForContentNodeID(node).size(), 1u);
    Ref<HXAnnotationChangeList> redone = HXAnnotationChangeList::make();
    insert->redoWithChangeList_annotationHost_moc(redone.get(), &lesson.host, lesson.moc.get());
    EXPECT_FALSE(a->isAnnotationDeleted());
    EXPECT_EQ(redone->addedAnnotationUUIDsForContentNodeID(node).size(), 1u);
}
