/*
 * Writes one annotation to a store file, closes everything, reopens the file through a second
 * provider and reads the annotation back. It then deletes the annotation and looks for the marked
 * record through a fresh context.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationProvider.h"

#include "platform/core/OBError.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(DXAnnotationProvider, AnnotationsSurviveTheStoreAndDeletionLeavesAMarkedRecord) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Annotations/store.sqlite";
    // Declared outside the block because the UUID alone links the first provider's annotation to
    // the later lookups; the provider, context and note are all released when the block ends.
    std::string uuid;
    {
        Ref<OBError> error;
        auto provider = DXAnnotationProvider::makeWithStorePath(path, &error);
        ASSERT_TRUE(provider) << error->description();
        auto context = provider->newManagedObjectContext();
        auto note = DXAnnotation::newAnnotationInContext(context.get());
        note->setAnnotationAssetID("1234567890");
        note->setAnnotationType(DXAnnotationTypeHighlight);
        note->setAnnotationLocation("epubcfi(/6/4!/4/2:3)");
        note->setPlLocationRangeStart(1);
        uuid = note->annotationUuid();
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_FALSE(note->isAnnotationDeleted());
        ASSERT_TRUE(provider->saveManagedObjectContext(context.get(), &error)) << error->description();
    }
    auto provider = DXAnnotationProvider::makeWithStorePath(path, nullptr);
    auto context = provider->newManagedObjectContext();
    auto found = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "1234567890", context.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->annotationLocation(), "epubcfi(/6/4!/4/2:3)");
    EXPECT_EQ(found->annotationType(), DXAnnotationTypeHighlight);
    // The right UUID with another book's asset ID finds nothing, so both have to match.
    EXPECT_FALSE(DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "other", context.get()));

    // Taken before the deletion, which changes this same object.
    OBDate before = found->annotationModificationDate();
    provider->deleteAnnotation(found.get());
    ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    auto again = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(
        uuid, "", provider->newManagedObjectContext().get());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isAnnotationDeleted());
    // Equality passes too, since the clock may not advance between the two readings.
    EXPECT_GE(again->annotationModificationDate().timeIntervalSinceReferenceDate(), before.timeIntervalSinceReferenceDate());
}
