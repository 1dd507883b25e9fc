#pragma once
// A box holding an object weakly, for blocks that must not keep their owner
// alive (an operation's completion holding its controller).

#include "platform/core/OBObject.h"

class OBRegistry;

class VSWeakReference : public OBObject {
public:
    static Ref<VSWeakReference> weakReferenceWithObject(const Ref<OBObject>& object);
    // Null once the object is gone.
    Ref<OBObject> object() const { return _object.lock(); }

    static void obRegister(OBRegistry&);

private:
    VSWeakReference() = default;
    Weak<OBObject> _object;
};
