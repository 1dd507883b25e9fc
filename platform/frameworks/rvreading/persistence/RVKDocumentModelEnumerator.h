#pragma once
// Walks a document's model tree depth first, each object before its children,
// children in their order. An object reached twice (a shared or cyclic link) is
// given once, so the walk always ends.

#include "platform/core/OBObject.h"

#include <functional>
#include <unordered_set>
#include <vector>

class OBRegistry;

class RVKDocumentModelEnumerator : public OBObject {
public:
    using Filter = std::function<bool(OBObject*)>;
    // "initWithRootModelObject:filter:": only objects the filter passes are given;
    // the walk still goes through the others' children.
    static Ref<RVKDocumentModelEnumerator> makeWithRootModelObject_filter(Ref<OBObject> root, Filter filter = {});

    // "nextObject": null at the end.
    Ref<OBObject> nextObject();
    std::vector<Ref<OBObject>> allObjects();

    static void obRegister(OBRegistry&);

private:
    RVKDocumentModelEnumerator(Ref<OBObject> root, Filter filter);
    std::vector<Ref<OBObject>> _stack;
    std::unordered_set<Ref<OBObject>> _seen;  // held, so no address is reused during the walk
    Filter _filter;
};
