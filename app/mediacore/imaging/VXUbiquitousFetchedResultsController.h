#pragma once
// A fetched-results controller that forgets its objects and fetches again
// whenever the stores of its context's coordinator change (a store removed on
// a change of cloud account, one added back): the annotation and bookmark lists
// are built on it. The refetch runs on the operation queue the controller was
// made on, and the thread that changed the stores waits for it.

#include "platform/persist/OBFetchedResultsController.h"

class OBNotification;
class OBOperationQueue;
class OBRegistry;

class VXUbiquitousFetchedResultsController : public OBFetchedResultsController {
public:
    static Ref<VXUbiquitousFetchedResultsController> makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
        OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath, std::string cacheName);
    ~VXUbiquitousFetchedResultsController() override;

    // "coordinatorWillRemoveStore:": the stores-did-change notification of any coordinator.
    void coordinatorWillRemoveStore(OBNotification* notification);

    OBOperationQueue* queue() const noexcept { return _queue.get(); }
    void setQueue(OBOperationQueue* queue);

    static void obRegister(OBRegistry&);

private:
    VXUbiquitousFetchedResultsController() = default;
    void refetch();
    Ref<OBOperationQueue> _queue;
};
