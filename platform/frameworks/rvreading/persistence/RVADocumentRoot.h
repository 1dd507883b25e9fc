#pragma once
// The application's document root: told once that the document loaded and once
// that it will close. Both are dispatched for the subclasses of the books.

#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"

class RVADocumentRoot : public RVKDocumentRoot {
public:
    static Ref<RVADocumentRoot> make() { return adopt(new RVADocumentRoot()); }

    void documentDidLoad();  // "documentDidLoad"
    void willClose();        // "willClose"
    bool isLoaded() const noexcept { return _loaded; }
    bool isClosing() const noexcept { return _closing; }
    // The engine's access controller: the root itself answers "performRead:".
    RVADocumentRoot* accessController() noexcept { return this; }

    static void obRegister(OBRegistry&);

protected:
    RVADocumentRoot() = default;
    void impl_documentDidLoad() { _loaded = true; }
    void impl_willClose() { _closing = true; }

private:
    bool _loaded = false;
    bool _closing = false;
};
