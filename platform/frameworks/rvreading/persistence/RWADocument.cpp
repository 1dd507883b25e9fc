/*
 * Builds a document's root from a class name looked up at run time, then passes load and close on
 * to it. The root has to be made first, as makeDocument does, because both calls use it directly.
 */
#include "platform/frameworks/rvreading/persistence/RWADocument.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RWADocument);

std::string RWADocument::documentRootClass() {
    static const OBSel sel = obSel("documentRootClass");
    return obSend<std::string>(this, sel);
}

void RWADocument::makeRoot() {
    const std::string name = documentRootClass();
    Ref<RVADocumentRoot> root;
    // An unknown name and an instance of another kind both leave the root null, so the one test
    // below handles either.
    if (OBClass* cls = OBRegistry::shared().classNamed(name)) root = obCast<RVADocumentRoot>(cls->makeInstance());
    if (!root) {
        OB_REPORT("-[RWADocument init]", "document root class %s is not a kind of RVADocumentRoot", name.c_str());
        root = RVADocumentRoot::make();
    }
    root->attachToContext(_context.get());
    _root = std::move(root);
}

void RWADocument::load() {
    if (!_root->isLoaded()) _root->documentDidLoad();
}

void RWADocument::close() {
    if (_closed) return;
    // Set before the call, so a close made from inside willClose returns at once.
    _closed = true;
    _root->willClose();
}

void RWADocument::obRegister(OBRegistry& r) {
    r.def<RWADocument, OBObject>("RWADocument")
        .dispatched("documentRootClass", &RWADocument::impl_documentRootClass)
        .exposed("documentRoot", &RWADocument::documentRoot);
}
