/*
 * A lazy pre-order walk kept on an explicit stack rather than in recursion, so a deep tree costs
 * heap and not call stack. The factory seeds the stack with the root, nextObject expands and
 * filters one object at a time, and allObjects drains whatever is left. The walk is one-way: a
 * second pass needs a new enumerator.
 */
#include "platform/frameworks/rvreading/persistence/RVKDocumentModelEnumerator.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"

OB_REGISTERS(RVKDocumentModelEnumerator);

Ref<RVKDocumentModelEnumerator> RVKDocumentModelEnumerator::makeWithRootModelObject_filter(Ref<OBObject> root,
                                                                                         Filter filter) {
    return adopt(new RVKDocumentModelEnumerator(std::move(root), std::move(filter)));
}

RVKDocumentModelEnumerator::RVKDocumentModelEnumerator(Ref<OBObject> root, Filter filter) : _filter(std::move(filter)) {
    if (root) _stack.push_back(std::move(root));
}

Ref<OBObject> RVKDocumentModelEnumerator::nextObject() {
    while (!_stack.empty()) {
        Ref<OBObject> object = std::move(_stack.back());
        _stack.pop_back();
        // Checked on popping, so an object can wait on the stack twice and still be expanded once.
        if (!_seen.insert(object).second) continue;
        if (auto* model = dynamic_cast<RVKModel*>(object.get())) {
            std::vector<Ref<OBObject>> children = model->childModelObjects();
            // Pushed last to first so the first child ends on top: children a, b are stacked b, a
            // and come out a, b.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (*it) _stack.push_back(*it);
        }
        if (!_filter || _filter(object.get())) return object;
    }
    return {};
}

std::vector<Ref<OBObject>> RVKDocumentModelEnumerator::allObjects() {
    std::vector<Ref<OBObject>> all;
    while (Ref<OBObject> object = nextObject()) all.push_back(std::move(object));
    return all;
}

void RVKDocumentModelEnumerator::obRegister(OBRegistry& r) {
    r.def<RVKDocumentModelEnumerator, OBObject>("RVKDocumentModelEnumerator")
        .exposed("nextObject", &RVKDocumentModelEnumerator::nextObject)
        .factory(nullptr);
}
