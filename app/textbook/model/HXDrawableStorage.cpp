/*
 * Keeps a page's floating drawables and forwards the four lifecycle messages to them. The root
 * pointer is set after the drawables hear they were added and cleared before they hear they will
 * be removed, so during those calls a drawable that asks the storage finds no root. A drawable
 * added in between goes through the add messages by itself. A missing or foreign root is reported,
 * but the message is still passed on.
 */
#include "HXDrawableStorage.h"

#include "app/textbook/model/HXDocumentObjectLifecycle.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXDrawableStorage);

// Compares addresses, not contents.
bool HXDrawableStorage::containsDrawable(const OBObject* drawable) const {
    return std::any_of(_drawables.begin(), _drawables.end(), [&](const Ref<OBObject>& d) { return d.get() == drawable; });
}

// Null is ignored and the insert context is unused. Duplicates are not filtered: adding a drawable
// twice stores it twice.
void HXDrawableStorage::addDrawable_insertContext(const Ref<OBObject>& drawable, OBObject*) {
    if (!drawable) return;
    // The lock keeps the root alive for the whole call; a root that is already gone counts as
    // none.
    Ref<HXDocumentRoot> root = _documentRoot.lock();
    if (!root) {
        _drawables.push_back(drawable);
        return;
    }
    // The append is handed over as a block so that it falls between the two messages.
    RVKAddToDocumentRoot(drawable.get(), root.get(), [&] { _drawables.push_back(drawable); });
}

// A null drawable removes the tag. Tagging does not add the drawable to the list, nor does adding
// give it a tag.
void HXDrawableStorage::setTag_forDrawable(const std::string& tag, const Ref<OBObject>& drawable) {
    if (drawable)
        _tags[tag] = drawable;
    else
        _tags.erase(tag);
}

Ref<OBObject> HXDrawableStorage::drawableWithTag(const std::string& tag) const {
    auto it = _tags.find(tag);
    return it == _tags.end() ? Ref<OBObject>() : it->second;
}

// Held weakly, so the storage does not keep its root alive.
void HXDrawableStorage::setStorageDocumentRoot(HXDocumentRoot* root) { _documentRoot = Weak<HXDocumentRoot>(root); }

void HXDrawableStorage::passOn(const char* selector, RVKDocumentRoot* root) { HXPassLifecycleOn(_drawables, selector, root); }

// Returns true when the root is missing, which spares the caller a second report about its class.
bool HXDrawableStorage::reportedMissing(RVKDocumentRoot* root, const char* method) {
    if (root) return false;
    RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "documentRoot");
    return true;
}

void HXDrawableStorage::willBeAddedToDocumentRoot(RVKDocumentRoot* root) {
    const char* method = "-[HXDrawableStorage willBeAddedToDocumentRoot:context:]";
    if (!reportedMissing(root, method) && !dynamic_cast<HXDocumentRoot*>(root))
        RVU_ASSERT_FAILURE(method, "invalid document class");
    passOn("willBeAddedToDocumentRoot:", root);
}

void HXDrawableStorage::wasAddedToDocumentRoot(RVKDocumentRoot* root) {
    reportedMissing(root, "-[HXDrawableStorage wasAddedToDocumentRoot:context:]");
    passOn("wasAddedToDocumentRoot:", root);
    // A root of another class casts to null, so the storage then stays without one.
    setStorageDocumentRoot(dynamic_cast<HXDocumentRoot*>(root));  // only after every drawable heard
}

void HXDrawableStorage::willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) {
    setStorageDocumentRoot(nullptr);  // forgotten before the drawables hear
    reportedMissing(root, "-[HXDrawableStorage willBeRemovedFromDocumentRoot:]");
    passOn("willBeRemovedFromDocumentRoot:", root);
}

void HXDrawableStorage::wasRemovedFromDocumentRoot(RVKDocumentRoot* root) {
    reportedMissing(root, "-[HXDrawableStorage wasRemovedFromDocumentRoot:]");
    const OBSel setTextServices = obSel("setTextServices:");
    // Walks a copy, so a drawable may change the list while it is being called. Text services are
    // cleared before the removal message goes out.
    for (const auto& d : std::vector<Ref<OBObject>>(_drawables))
        if (obRespondsToSelector(d.get(), setTextServices)) obSend<void>(d.get(), setTextServices, static_cast<OBObject*>(nullptr));
    passOn("wasRemovedFromDocumentRoot:", root);
}

void HXDrawableStorage::obRegister(OBRegistry& r) {
    r.def<HXDrawableStorage, RVPObject>("HXDrawableStorage")
        .adopts("RVKDocumentObject")
        .ivar("_drawables", &HXDrawableStorage::_drawables)
        .exposed("drawableCount", &HXDrawableStorage::drawableCount)
        .exposed("willBeAddedToDocumentRoot:", &HXDrawableStorage::willBeAddedToDocumentRoot)
        .exposed("wasAddedToDocumentRoot:", &HXDrawableStorage::wasAddedToDocumentRoot)
        .exposed("willBeRemovedFromDocumentRoot:", &HXDrawableStorage::willBeRemovedFromDocumentRoot)
        .exposed("wasRemovedFromDocumentRoot:", &HXDrawableStorage::wasRemovedFromDocumentRoot);
}

// Null is never a match, even when the storage has no root.
bool HXDrawableStorage::isInDocumentRoot(const RVKDocumentRoot* root) const {
    return root && _documentRoot.refersTo(root);
}
