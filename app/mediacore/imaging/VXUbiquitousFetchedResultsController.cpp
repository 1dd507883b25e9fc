/*
 * Keeps a fetched list in step with the stores beneath its context: a stores-did-change
 * notification is matched against the context's own coordinator, and a match leads to a context
 * reset and a new fetch. The factory notes the queue it is called on and subscribes once the base
 * initialiser has succeeded. A notification arriving elsewhere sends the refetch to the noted
 * queue and blocks the posting thread until it has run.
 */
#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"

OB_REGISTERS(VXUbiquitousFetchedResultsController);

Ref<VXUbiquitousFetchedResultsController>
VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
    OBFetchRequest* request, OBManagedObjectContext* context, std::string sectionNameKeyPath, std::string cacheName) {
    Ref<VXUbiquitousFetchedResultsController> controller = adopt(new VXUbiquitousFetchedResultsController());
    // A failed init returns before the observer is added, so a half-made controller is never
    // notified.
    if (!controller->initWithFetchRequest(request, context, std::move(sectionNameKeyPath), std::move(cacheName)))
        return nullptr;
    // The main thread's queue is the main queue, also outside a block of it.
    OBOperationQueue* current = OBOperationQueue::currentQueue();
    // Stays null on a background thread that belongs to no operation queue; the refetch then runs
    // on whichever thread posts the change.
    controller->_queue = current ? current : OBThread::isMainThread() ? OBOperationQueue::mainQueue() : nullptr;
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        controller.get(), obSel("coordinatorWillRemoveStore:"), OBPersistentStoreCoordinatorStoresDidChangeNotification,
        nullptr);
    return controller;
}

VXUbiquitousFetchedResultsController::~VXUbiquitousFetchedResultsController() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

void VXUbiquitousFetchedResultsController::setQueue(OBOperationQueue* queue) { _queue = queue; }

void VXUbiquitousFetchedResultsController::refetch() {
    // The reset has to come before the fetch, or objects of a removed store would stay registered
    // in the context.
    managedObjectContext()->reset();
    performFetch(nullptr);  // an error leaves the list empty
}

void VXUbiquitousFetchedResultsController::coordinatorWillRemoveStore(OBNotification* notification) {
    OBObject* sender = notification ? notification->object() : nullptr;
    auto* coordinator = dynamic_cast<OBPersistentStoreCoordinator*>(sender);
    // The observer is added with no object filter, so changes of unrelated coordinators arrive
    // here too and are dropped, as is a null notification.
    if (!coordinator || coordinator != managedObjectContext()->persistentStoreCoordinator()) return;
    OBOperationQueue* current = OBOperationQueue::currentQueue();
    if (!current && OBThread::isMainThread()) current = OBOperationQueue::mainQueue();
    // Queueing and then waiting from the main queue itself would never end, so a call already on
    // the right queue refetches in place.
    if (!_queue || current == _queue.get()) {
        refetch();
        return;
    }
    // The poster goes on only once the old store's objects are let go of.
    Ref<VXUbiquitousFetchedResultsController> self(this);
    // The block holds its own reference, which keeps the controller alive until the queued refetch
    // has run.
    Ref<OBBlockOperation> operation = OBBlockOperation::blockOperationWithBlock([self] { self->refetch(); });
    // Goes ahead of ordinary operations still waiting in the queue, which shortens the time the
    // poster is blocked.
    operation->setQueuePriority(OBOperationQueuePriorityVeryHigh);
    _queue->addOperation(operation.get());
    operation->waitUntilFinished();
}

void VXUbiquitousFetchedResultsController::obRegister(OBRegistry& r) {
    r.def<VXUbiquitousFetchedResultsController, OBFetchedResultsController>("VXUbiquitousFetchedResultsController")
        .exposed("coordinatorWillRemoveStore:", &VXUbiquitousFetchedResultsController::coordinatorWillRemoveStore)
        .property("queue", &VXUbiquitousFetchedResultsController::queue, &VXUbiquitousFetchedResultsController::setQueue);
}
