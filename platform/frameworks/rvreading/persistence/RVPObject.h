#pragma once
// The root of the document's persistent objects: made in a context, told before
// every persistent change ("willModify", counted per object and per context),
// and reaching the document root through the context.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <cstdint>

class OBRegistry;
class RVKDocumentRoot;

class RVPObject : public OBObject {
public:
    // "initWithContext:"
    static Ref<RVPObject> makeWithContext(RVPObjectContext* context) { return adopt(new RVPObject(context)); }

    RVPObjectContext* context() const noexcept { return _context.get(); }
    // Dispatched, so subclasses that keep undo state or caches hear it.
    void willModify();  // "willModify"
    uint64_t modificationCount() const noexcept { return _modificationCount; }
    Ref<RVKDocumentRoot> documentRoot() const;

    static void obRegister(OBRegistry&);

protected:
    explicit RVPObject(RVPObjectContext* context) : _context(context) {}
    // For objects made by class name, which get their context after they are made.
    void setContext(RVPObjectContext* context) { _context = Ref<RVPObjectContext>(context); }

private:
    void impl_willModify();
    Ref<RVPObjectContext> _context;
    uint64_t _modificationCount = 0;
};
