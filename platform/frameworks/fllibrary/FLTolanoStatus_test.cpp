// Purchase statuses in the library's store, serialised on one library and merged into another.
#include "platform/frameworks/fllibrary/FLTolanoStatus.h"

#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

Ref<FLLibrary> libraryAt(const std::string& path) { return FLLibrary::makeWithPersistentStorePath(path); }

}  // namespace

// Library a makes the changes and library b receives them as serialisations, so the test covers
// the whole path from setter to merged record and shows which side ends up cloud-dirty.
TEST(FLTolanoStatus, SerialisedStatusesMergeIntoAnotherLibraryTheLaterChangeWinning) {
    OBTemporaryDeviceRoot root;
    auto a = libraryAt(root.path() + "/a/FLLibrary.sqlite");
    auto b = libraryAt(root.path() + "/b/FLLibrary.sqlite");
    ASSERT_TRUE(a && b);
    OBValue local, hidden;
    a->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        // With no records the answer is null, not an empty array.
        EXPECT_TRUE(FLTolanoStatus::serializeAllLocal(context).isNull());
        // The two kinds use different identifiers, so a record serialised under the wrong kind
        // would show in the counts below.
        FLTolanoStatus::setLocalStatus_forStoreID_inMOC_library(3, "1001", context, a.get());
        FLTolanoStatus::setHidden_forStoreID_inMOC_library(true, "1002", context, a.get());
        context->save(nullptr);
        local = FLTolanoStatus::serializeAllLocal(context);
        hidden = FLTolanoStatus::serializeAllHidden(context);
    });
    EXPECT_TRUE(a->isTolanoStatusCloudDirty());
    ASSERT_EQ(local.count(), 1u);
    EXPECT_EQ(local[0]["status"].longLongValue(), 3);
    ASSERT_EQ(hidden.count(), 1u);
    EXPECT_TRUE(hidden[0]["hidden"].boolValue());

    b->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        EXPECT_TRUE(FLTolanoStatus::mergeSerializedLocal_inMOC(local, context));
        EXPECT_TRUE(FLTolanoStatus::mergeSerializedHidden_inMOC(hidden, context));
        // The same again changes nothing; so does an older change or one of the wrong shape.
        EXPECT_FALSE(FLTolanoStatus::mergeSerializedLocal_inMOC(local, context));
        // Dated one second after the start of 1970, far behind the stored change. Its status of 9
        // differs from the stored 3, so a wrong replacement would show.
        OBValue older(OBArray{OBValue(OBDictionary{{"storeID", OBValue("1001")}, {"status", OBValue(int64_t(9))},
                                                   {"modificationDate", OBValue(OBDate::withTimeIntervalSince1970(1))}})});
        EXPECT_FALSE(FLTolanoStatus::mergeSerializedLocal_inMOC(older, context));
        // Three wrong shapes: an entry that is a number, one whose storeID is a number and which
        // lacks the rest, and one complete but for a status that is text.
        OBValue wrong(OBArray{OBValue(7), OBValue(OBDictionary{{"storeID", OBValue(int64_t(5))}}),
                              OBValue(OBDictionary{{"storeID", OBValue("1003")}, {"status", OBValue("x")}, {"modificationDate", OBValue(OBDate::now())}})});
        EXPECT_FALSE(FLTolanoStatus::mergeSerializedLocal_inMOC(wrong, context));
        EXPECT_FALSE(FLTolanoStatus::mergeSerializedLocal_inMOC(OBValue("not a list"), context));
        context->save(nullptr);
        // Still 3 and not 9: the older entry lost.
        auto s = FLTolanoStatus::statusForStoreID_kind_inMOC("1001", FLTolanoStatus::kKindLocal, context);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->value().longLongValue(), 3);
        EXPECT_TRUE(FLTolanoStatus::statusForStoreID_kind_inMOC("1002", FLTolanoStatus::kKindHidden, context));
        // The entry with the text status left no half-made record behind.
        EXPECT_FALSE(FLTolanoStatus::statusForStoreID_kind_inMOC("1003", FLTolanoStatus::kKindLocal, context));
    });
    // A merge is no local change.
    EXPECT_FALSE(b->isTolanoStatusCloudDirty());
}

// Drops one record of each kind in a single cleanup, with saves before and after, as the cleanup
// does not save by itself.
TEST(FLTolanoStatus, AnAccountChangeDropsThePreviousAccountsStatusesAndMarks) {
    OBTemporaryDeviceRoot root;
    auto library = libraryAt(root.path() + "/FLLibrary.sqlite");
    ASSERT_TRUE(library);
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        // Nothing to drop in a fresh library, so the count is 0.
        EXPECT_EQ(FLTolanoStatus::dsidChangeCleanup(context), 0u);
        FLTolanoStatus::setLocalStatus_forStoreID_inMOC_library(3, "1001", context, library.get());
        FLTolanoStatus::setHidden_forStoreID_inMOC_library(true, "1002", context, library.get());
        context->save(nullptr);
        // One local status and one hidden mark make 2; a cleanup limited to one kind would answer
        // 1.
        EXPECT_EQ(FLTolanoStatus::dsidChangeCleanup(context), 2u);
        context->save(nullptr);
        EXPECT_TRUE(FLTolanoStatus::serializeAllLocal(context).isNull());
        EXPECT_TRUE(FLTolanoStatus::serializeAllHidden(context).isNull());
    });
    // A null context is accepted and counts as nothing dropped.
    EXPECT_EQ(FLTolanoStatus::dsidChangeCleanup(nullptr), 0u);
}
