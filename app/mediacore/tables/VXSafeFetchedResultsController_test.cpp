/*
 * Builds a one-entity model, a SQLite store under a temporary root, a coordinator and a context,
 * each needing the one before. Objects are inserted only after the first fetch, and no second
 * fetch follows, so the results can only be right if the controller took in the context's change.
 */
#include "app/mediacore/tables/VXSafeFetchedResultsController.h"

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

TEST(VXSafeFetchedResultsController, FollowsItsContextsChanges) {
    // Declared first and therefore destroyed last, after the coordinator and context that use the
    // store file beneath it.
    OBTemporaryDeviceRoot root;
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    Ref<OBEntityDescription> entity = OBEntityDescription::make("Bookmark");
    entity->addAttribute("title", OBStringAttributeType);
    model->addEntity(entity);
    Ref<OBPersistentStoreCoordinator> coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
    ASSERT_TRUE(coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "",
                                                                                      root.path() + "/b.sqlite", {}, nullptr));
    Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBMainQueueConcurrencyType);
    context->setPersistentStoreCoordinator(coordinator.get());
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("Bookmark");
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("title", true)});
    Ref<VXSafeFetchedResultsController> controller =
        VXSafeFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context.get(), "", "");
    ASSERT_TRUE(controller);
    // The store is still empty here, which gives the later count of two a known starting point.
    ASSERT_TRUE(controller->performFetch(nullptr));
    EXPECT_TRUE(controller->fetchedObjects().empty());
    // Inserted in reverse of the sort order, so finding "a" first shows that the sort descriptor
    // placed it and not the order of insertion.
    for (const char* t : {"b", "a"})
        OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("Bookmark", context.get())
            ->setValue_forKey(OBValue(t), "title");
    // Makes the context report its inserts now, without a save; the controller's change handler
    // has to update the results before the next line reads them.
    context->processPendingChanges();
    ASSERT_EQ(controller->fetchedObjects().size(), 2u);
    EXPECT_EQ(controller->fetchedObjects()[0]->valueForKey("title").string(), "a");
    // A null request makes the factory return null.
    EXPECT_FALSE(VXSafeFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
        nullptr, context.get(), "", ""));
}
