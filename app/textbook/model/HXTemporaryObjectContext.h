#pragma once
// The context of model objects made only to draw or measure text (a text imager's
// column style, a note card's text, temporary text storages): they reach the open
// document's root but are never saved with the book.

#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

class OBRegistry;

class HXTemporaryObjectContext : public RVPObjectContext {
public:
    // "temporaryContextForDocumentContext:": the context itself when it is a temporary one of
    // these, else a new one over it (none: over no document).
    static Ref<HXTemporaryObjectContext> temporaryContextForDocumentContext(RVPObjectContext* documentContext);
    static Ref<HXTemporaryObjectContext> context() { return temporaryContextForDocumentContext(nullptr); }

    // "documentContext": the open document's context, or none. ("documentRoot" is the engine's:
    // that context's root, none without a document.)
    RVPObjectContext* openDocumentContext() noexcept { return _hasDocument ? documentContext() : nullptr; }

    static void obRegister(OBRegistry&);

private:
    HXTemporaryObjectContext(Ref<RVPObjectContext> document, bool hasDocument)
        : RVPObjectContext(std::move(document)), _hasDocument(hasDocument) {}
    bool _hasDocument;
};
