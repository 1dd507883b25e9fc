#pragma once
// Observers that hear notifications off the posting thread: on one serial queue for
// the process, or on the thread that registered them, so a poster never waits.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <string_view>

class OBNotificationCenter;
class OBOperationQueue;

// "notificationOperationQueue": one serial queue, made on first use.
OBOperationQueue* notificationOperationQueue();
// "addBackgroundObserver:selector:name:object:": the selector is performed on the queue with the
// notification; the observer is held by the registration, whose token removes it.
Ref<OBObject> addBackgroundObserver_selector_name_object(OBNotificationCenter* center, OBObject* observer, OBSel selector,
                                                         std::string_view name, OBObject* object);
// "addNonBlockingObserver:selector:name:object:": the same registration, but the selector is
// performed on the registering thread's run loop; once that thread has ended it hears nothing.
Ref<OBObject> addNonBlockingObserver_selector_name_object(OBNotificationCenter* center, OBObject* observer,
                                                          OBSel selector, std::string_view name, OBObject* object);
