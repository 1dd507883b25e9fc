#pragma once
// A document: made with its context and the root of its `documentRootClass`,
// found by name, so a book's subclass chooses its own root.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"

#include <string>

class OBRegistry;

class RWADocument : public OBObject {
public:
    static Ref<RWADocument> make() { return makeDocument<RWADocument>(); }

    // Dispatched: the class name of the root; "RVADocumentRoot" here.
    std::string documentRootClass();  // "documentRootClass"
    RVPObjectContext* context() const noexcept { return _context.get(); }
    const Ref<RVADocumentRoot>& documentRoot() const noexcept { return _root; }

    // Tells the root once that the document loaded, and once that it closes.
    void load();
    void close();

    static void obRegister(OBRegistry&);

protected:
    RWADocument() : _context(RVPObjectContext::make()) {}
    // Makes the document, then its root (a class the runtime knows that is a
    // kind of RVADocumentRoot; another name is reported and the base root used).
    template <class T>
    static Ref<T> makeDocument() {
        Ref<T> document = adopt(new T());
        document->makeRoot();
        return document;
    }

private:
    std::string impl_documentRootClass() { return "RVADocumentRoot"; }
    void makeRoot();

    Ref<RVPObjectContext> _context;
    Ref<RVADocumentRoot> _root;
    bool _closed = false;
};
