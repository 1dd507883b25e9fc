#pragma once
// The drawables that float on a page, in the order they were added, some found
// by a tag. It passes the document-object lifecycle on to its drawables and
// knows its document root only between being added and being removed.

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentObject.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <map>
#include <string>
#include <vector>

class OBRegistry;

class HXDrawableStorage : public RVPObject, public RVKDocumentObject {
public:
    // "initWithContext:"
    static Ref<HXDrawableStorage> makeWithContext(RVPObjectContext* context) { return adopt(new HXDrawableStorage(context)); }

    uint64_t drawableCount() const noexcept { return _drawables.size(); }
    std::vector<Ref<OBObject>> drawables() const { return _drawables; }
    bool containsDrawable(const OBObject* drawable) const;
    // In a document root the drawable hears that it will be and was added around the append.
    void addDrawable_insertContext(const Ref<OBObject>& drawable, OBObject* insertContext = nullptr);
    void setTag_forDrawable(const std::string& tag, const Ref<OBObject>& drawable);
    Ref<OBObject> drawableWithTag(const std::string& tag) const;
    bool isInDocumentRoot(const RVKDocumentRoot* root) const;  // the very root the storage is in
    Ref<HXDocumentRoot> storageDocumentRoot() const { return _documentRoot.lock(); }
    void setStorageDocumentRoot(HXDocumentRoot* root);
    void checkDebug() {}

    void willBeAddedToDocumentRoot(RVKDocumentRoot* root) override;
    void wasAddedToDocumentRoot(RVKDocumentRoot* root) override;
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) override;
    void wasRemovedFromDocumentRoot(RVKDocumentRoot* root) override;

    static void obRegister(OBRegistry&);

private:
    explicit HXDrawableStorage(RVPObjectContext* context) : RVPObject(context) {}
    void passOn(const char* selector, RVKDocumentRoot* root);
    bool reportedMissing(RVKDocumentRoot* root, const char* method);

    std::vector<Ref<OBObject>> _drawables;
    std::map<std::string, Ref<OBObject>> _tags;
    Weak<HXDocumentRoot> _documentRoot;
};
