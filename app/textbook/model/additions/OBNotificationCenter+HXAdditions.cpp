/*
 * Both kinds of registration have the center run their block on one shared serial queue. The
 * background kind performs the selector right there; the non-blocking kind uses the queue only as
 * a stop on the way to the registering thread's run loop.
 */
#include "OBNotificationCenter+HXAdditions.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBThread.h"

OBOperationQueue* notificationOperationQueue() {
    static OBOperationQueue* queue = [] {
        Ref<OBOperationQueue> made = OBOperationQueue::make();
        // One operation at a time keeps deliveries from overlapping, across all observers
        // registered here. A slow background observer therefore delays the others.
        made->setMaxConcurrentOperationCount(1);
        return made.leak();  // lives for the process
    }();
    return queue;
}

Ref<OBObject> addBackgroundObserver_selector_name_object(OBNotificationCenter* center, OBObject* observer, OBSel selector,
                                                         std::string_view name, OBObject* object) {
    if (!center || !observer) return nullptr;
    // The block captures this strong reference, so the observer can't die while a delivery is on
    // its way.
    Ref<OBObject> held(observer);
    return center->addObserverForName_object_queue_usingBlock(
        name, object, notificationOperationQueue(),
        [held, selector](OBNotification* notification) { obPerformSelector(held.get(), selector, OBValue(Ref<OBObject>(notification))); });
}

Ref<OBObject> addNonBlockingObserver_selector_name_object(OBNotificationCenter* center, OBObject* observer,
                                                          OBSel selector, std::string_view name, OBObject* object) {
    if (!center || !observer) return nullptr;
    Ref<OBObject> held(observer);
    // The thread is not kept alive by the registration: once it has gone, nothing is handed to it.
    Weak<OBThread> thread(OBThread::currentThread());
    return center->addObserverForName_object_queue_usingBlock(
        name, object, notificationOperationQueue(), [held, selector, thread](OBNotification* notification) {
            Ref<OBThread> target = thread.lock();
            if (!target || target->isFinished() || !target->runLoop()) return;
            // The run loop's block may run after this one has returned, so it needs its own hold
            // on the notification.
            Ref<OBNotification> kept(notification);
            target->runLoop()->performBlock([held, selector, kept] { obPerformSelector(held.get(), selector, OBValue(Ref<OBObject>(kept))); });
        });
}
