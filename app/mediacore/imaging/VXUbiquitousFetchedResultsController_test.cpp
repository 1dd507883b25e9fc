/*
 * Exercises the refetch against real SQLite stores in a temporary root, with the controller made
 * on the main thread. The fixture saves two rows and fetches them; the tests then remove or add a
 * store, either from a worker while the main thread pumps, or directly on the main thread. What
 * the controller holds when the change returns shows whether the poster waited, and the context of
 * an object held from before shows whether a reset took place.
 */
#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

Ref<OBManagedObjectModel> bookmarkModel() {
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    Ref<OBEntityDescription> bookmark = OBEntityDescription::make("Bookmark");
    bookmark->addAttribute("title", OBStringAttributeType);
    model->addEntity(bookmark);
    return model;
}

class VXUbiquitousFetchedResultsControllerTest : public ::testing::Test {
protected:
    // The order matters: the store is attached before the rows are saved, and the controller
    // fetches last, so each test starts with "a" and "b" listed.
    void SetUp() override {
        model = bookmarkModel();
        coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
        store = addStore(coordinator.get(), "account-1.sqlite");
        context = OBManagedObjectContext::makeWithConcurrencyType(OBMainQueueConcurrencyType);
        context->setPersistentStoreCoordinator(coordinator.get());
        for (const char* t : {"a", "b"})
            OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("Bookmark", context.get())
                ->setValue_forKey(OBValue(t), "title");
        // Saving puts the rows in the file. Unsaved inserts would be lost at the context reset and
        // could not come back with the store.
        ASSERT_TRUE(context->save(nullptr));
        Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("Bookmark");
        request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("title", true)});
        controller = VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context.get(), "", "");
        ASSERT_TRUE(controller->performFetch(nullptr));
    }
    Ref<OBPersistentStore> addStore(OBPersistentStoreCoordinator* c, const std::string& name) {
        return c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", root.path() + "/" + name,
                                                                            {}, nullptr);
    }
    // Runs the change on a worker, as the account change does, and answers what the
    // controller held at the moment the change returned there.
    size_t objectsWhenTheChangeReturned(const std::function<void()>& change) {
        std::atomic<bool> done = false;
        // 99 is a count no test expects (they expect 0 or 2), so a change that never returned
        // cannot pass for a real result.
        std::atomic<size_t> seen = 99;
        obDispatchAsync(obDispatchGetGlobalQueue(0), [&] {
            change();
            // Read on the worker straight after the change: a poster that did not wait could still
            // see the old list here.
            seen = controller->fetchedObjects().size();
            // Set last, so the count is already stored when the main thread sees the flag.
            done = true;
        });
        // The main thread must pump rather than block: the refetch is queued on the main queue,
        // and the worker waits for it inside the change.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        return seen;
    }

    // Declared first and so destroyed last, after the stores and the context whose files lie under
    // it.
    OBTemporaryDeviceRoot root;
    Ref<OBManagedObjectModel> model;
    Ref<OBPersistentStoreCoordinator> coordinator;
    Ref<OBPersistentStore> store;
    Ref<OBManagedObjectContext> context;
    Ref<VXUbiquitousFetchedResultsController> controller;
};

}  // namespace

TEST_F(VXUbiquitousFetchedResultsControllerTest, RefetchesOnItsQueueWhileTheStoresChangeAndThePosterWaits) {
    // SetUp runs on the main thread, so the factory picked the main queue.
    EXPECT_EQ(controller->queue(), OBOperationQueue::mainQueue());
    // This reference keeps the object itself alive past the reset, so that it can still be asked
    // for its context.
    Ref<OBManagedObject> before = controller->fetchedObjects().front();
    // With its only store gone the coordinator has nothing to fetch from, hence 0.
    EXPECT_EQ(objectsWhenTheChangeReturned([&] { coordinator->removePersistentStore_error(store.get(), nullptr); }), 0u);
    EXPECT_FALSE(before->managedObjectContext());  // the reset let go of the old store's objects
    // The same file name opens the file saved in SetUp, so both rows return and the count goes
    // from 0 to 2.
    EXPECT_EQ(objectsWhenTheChangeReturned([&] { store = addStore(coordinator.get(), "account-1.sqlite"); }), 2u);
    EXPECT_EQ(controller->fetchedObjects().front()->valueForKey("title").string(), "a");
}

TEST_F(VXUbiquitousFetchedResultsControllerTest, OnItsOwnQueueTheRefetchIsImmediate) {
    // No pumping is needed: the notification is handled on the controller's own queue, so the list
    // is already empty at the next line.
    coordinator->removePersistentStore_error(store.get(), nullptr);  // the main queue is the controller's
    EXPECT_TRUE(controller->fetchedObjects().empty());
}

TEST_F(VXUbiquitousFetchedResultsControllerTest, AnotherCoordinatorsChangeLeavesItAlone) {
    Ref<OBPersistentStoreCoordinator> other = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
    Ref<OBPersistentStore> elsewhere = addStore(other.get(), "account-2.sqlite");
    Ref<OBManagedObject> kept = controller->fetchedObjects().front();
    EXPECT_EQ(objectsWhenTheChangeReturned([&] { other->removePersistentStore_error(elsewhere.get(), nullptr); }), 2u);
    // The count alone proves little, since a refetch would also give 2; an object still tied to
    // its context shows that no reset happened.
    EXPECT_EQ(kept->managedObjectContext(), context.get());
}
