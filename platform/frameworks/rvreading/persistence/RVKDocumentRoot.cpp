/*
 * Gives a document its shared services: a read-write lock that blocks run under, a list of weak
 * observers told of changes by selector, and the link through which a context finds its root. The
 * lock is taken just by performRead and performWrite.
 */
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVKDocumentRoot);

void RVKDocumentRoot::attachToContext(RVPObjectContext* context) {
    setContext(context);
    if (context) context->setDocumentRoot(this);
}

void RVKDocumentRoot::setTheme(Ref<OBObject> theme) {
    // Comes before the assignment, so whoever hears it still sees the old theme.
    willModify();
    _theme = std::move(theme);
}

void RVKDocumentRoot::performRead(const std::function<void()>& block) {
    // The mutex is not recursive: a block must not call performRead or performWrite on the same
    // root.
    std::shared_lock hold(_access);
    if (block) block();
}

void RVKDocumentRoot::performWrite(const std::function<void()>& block) {
    std::unique_lock hold(_access);
    if (block) block();
}

void RVKDocumentRoot::addChangeSourceObserver(OBObject* observer) {
    if (observer) _changeObservers.emplace_back(observer);
}

void RVKDocumentRoot::removeChangeSourceObserver(OBObject* observer) {
    std::erase_if(_changeObservers, [&](const Weak<OBObject>& w) {
        Ref<OBObject> o = w.lock();
        // Dead entries go as well, and one call undoes repeated adds of the same observer.
        return !o || o.get() == observer;
    });
}

void RVKDocumentRoot::changeSourceDidChange(OBObject* source, const OBValue& change) {
    static const OBSel sel = obSel("changeSource:didChange:");
    const std::vector<Weak<OBObject>> observers = _changeObservers;  // observers may leave during delivery
    for (const auto& weak : observers)
        if (Ref<OBObject> observer = weak.lock()) obSend<void>(observer.get(), sel, source, change);
}

std::vector<Ref<OBObject>> RVKDocumentRoot::childModelObjects() const { return _children; }

void RVKDocumentRoot::obRegister(OBRegistry& r) {
    r.def<RVKDocumentRoot, RVPObject>("RVKDocumentRoot")
        .adopts("RVKModel")
        .exposed("theme", &RVKDocumentRoot::theme)
        .exposed("childModelObjects", &RVKDocumentRoot::childModelObjects);
}
