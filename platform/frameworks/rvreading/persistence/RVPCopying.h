#pragma once
// Persistent objects that copy themselves into another context (a temporary one
// for the pasteboard, or the document's).

#include "platform/core/OBObject.h"

class RVPObjectContext;

class RVPCopying {
public:
    virtual ~RVPCopying() = default;
    // "copyWithContext:"
    virtual Ref<OBObject> copyWithContext(RVPObjectContext* context) const = 0;
};
