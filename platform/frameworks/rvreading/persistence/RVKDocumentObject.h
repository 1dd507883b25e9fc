#pragma once
// Objects that take part in a document: told, in this order, that they will be
// added, were added, will be removed and were removed. All four are optional;
// the runtime is asked which an object answers, and only those are sent.

#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;
class RVKDocumentRoot;

class RVKDocumentObject {
public:
    virtual ~RVKDocumentObject() = default;
    virtual void willBeAddedToDocumentRoot(RVKDocumentRoot*) {}    // "willBeAddedToDocumentRoot:"
    virtual void wasAddedToDocumentRoot(RVKDocumentRoot*) {}       // "wasAddedToDocumentRoot:"
    virtual void willBeRemovedFromDocumentRoot(RVKDocumentRoot*) {}  // "willBeRemovedFromDocumentRoot:"
    virtual void wasRemovedFromDocumentRoot(RVKDocumentRoot*) {}   // "wasRemovedFromDocumentRoot:"
};

// Tells the object it will be added, runs the change, tells it it was added.
void RVKAddToDocumentRoot(OBObject* object, RVKDocumentRoot* root, const std::function<void()>& change = {});
// Tells the object it will be removed, runs the change, tells it it was removed.
void RVKRemoveFromDocumentRoot(OBObject* object, RVKDocumentRoot* root, const std::function<void()>& change = {});

void obRegisterDocumentObjectProtocols(OBRegistry& r);
