#pragma once
// What a documents observer tells its delegate, each with the observer and the cloud items.

#include <vector>

#include "platform/core/OBObject.h"

class VXUbiquityDocumentsObserver;
class VXUbiquityItem;

class VXUbiquityDocumentsObserverDelegate {
public:
    using Items = std::vector<Ref<VXUbiquityItem>>;
    virtual ~VXUbiquityDocumentsObserverDelegate() = default;
    // "ubiquityDocumentsObserver:didLoadWithItems:": the first full result after each start.
    virtual void ubiquityDocumentsObserver_didLoadWithItems(VXUbiquityDocumentsObserver*, const Items&) = 0;
    // "ubiquityDocumentsObserver:itemsDidBecomeAvailable:"
    virtual void ubiquityDocumentsObserver_itemsDidBecomeAvailable(VXUbiquityDocumentsObserver*, const Items&) = 0;
    // "ubiquityDocumentsObserver:itemsDidBecomeUnavailable:"
    virtual void ubiquityDocumentsObserver_itemsDidBecomeUnavailable(VXUbiquityDocumentsObserver*, const Items&) = 0;
    // "ubiquityDocumentsObserver:itemsDidChange:"
    virtual void ubiquityDocumentsObserver_itemsDidChange(VXUbiquityDocumentsObserver*, const Items&) = 0;
};
