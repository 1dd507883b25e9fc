#pragma once
// Told by a document root of a change from a change source (an edit, a sync, an
// import); registered with the root's addChangeSourceObserver.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class RVKChangeSourceObserver {
public:
    virtual ~RVKChangeSourceObserver() = default;
    // "changeSource:didChange:"
    virtual void changeSource_didChange(OBObject* source, OBValue change) = 0;
};
