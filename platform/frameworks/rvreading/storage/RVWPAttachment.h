#pragma once
// An object held in the text at a U+FFFC character. The storage sets its parent
// when it is inserted and clears it when its character is removed.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

class OBRegistry;
class RVKDocumentRoot;
class RVWPStorage;

class RVWPAttachment : public RVPObject {
public:
    static Ref<RVWPAttachment> makeWithContext(RVPObjectContext* context) { return adopt(new RVWPAttachment(context)); }

    Ref<RVWPStorage> parentStorage() const;
    void setParentStorage(RVWPStorage* storage);
    // "findCharIndex": where its character is; the not-found index when it is in no storage.
    uint64_t findCharIndex() const;
    // Dispatched: told when its character left the document's text.
    void wasRemovedFromDocumentRoot(RVKDocumentRoot* root);  // "wasRemovedFromDocumentRoot:"
    bool isDrawable() const noexcept { return _drawable; }
    bool isFootnoteReference() const noexcept { return _footnote; }

    static void obRegister(OBRegistry&);

protected:
    explicit RVWPAttachment(RVPObjectContext* context) : RVPObject(context) {}
    bool _drawable = false;
    bool _footnote = false;

private:
    void impl_wasRemovedFromDocumentRoot(RVKDocumentRoot*) {}
    void impl_setParentStorage(RVWPStorage* storage);
    Weak<RVWPStorage> _parentStorage;
};
