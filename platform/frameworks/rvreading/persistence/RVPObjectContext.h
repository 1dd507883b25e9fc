#pragma once
// The context persistent objects live in. A document's context knows its
// document root (weakly: the root holds the context); a temporary context, for
// objects made outside the document (copies, pasteboard, import), retains its
// document's context so the objects it makes still reach the document.
// Everything is in memory: nothing is read from or saved to a file.

#include "platform/core/OBObject.h"

#include <atomic>
#include <cstdint>

class OBRegistry;
class RVKDocumentRoot;

class RVPObjectContext : public OBObject {
public:
    static Ref<RVPObjectContext> make() { return adopt(new RVPObjectContext(nullptr)); }
    // "temporaryContextForDocumentContext:"
    static Ref<RVPObjectContext> makeTemporaryWithDocumentContext(RVPObjectContext* documentContext);

    bool isTemporary() const noexcept { return bool(_documentContext); }
    // The document's context: itself, or the one a temporary context retains.
    RVPObjectContext* documentContext() noexcept { return _documentContext ? _documentContext.get() : this; }
    Ref<RVKDocumentRoot> documentRoot();
    void setDocumentRoot(RVKDocumentRoot* root);

    // Every willModify of an object in this context (or its temporaries) counts here.
    uint64_t modificationCount() const noexcept { return _modifications.load(); }
    void noteModification();

    static void obRegister(OBRegistry&);

protected:
    // A temporary context (of another engine's kind) over the document context.
    explicit RVPObjectContext(Ref<RVPObjectContext> documentContext) : _documentContext(std::move(documentContext)) {}

private:
    Ref<RVPObjectContext> _documentContext;
    Weak<RVKDocumentRoot> _documentRoot;
    std::atomic<uint64_t> _modifications{0};
};
