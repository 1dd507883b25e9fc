#pragma once
// The textbook's document root, in the least form the model needs until the
// document issue completes it: the package's document identity and whether
// the book was found corrupt.

#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"

#include <atomic>
#include <string>

class OBRegistry;

class HXDocumentRoot : public RVADocumentRoot {
public:
    // "initWithContext:": the context then points back at the root.
    static Ref<HXDocumentRoot> makeWithContext(RVPObjectContext* context);

    // "orivanePubDocId": the package links' book identity; the app's own packages use "0/0/0".
    std::string orivanePubDocId() const { return "0/0/0"; }
    bool isCorrupt() const noexcept { return _corrupt.load(); }
    void setCorrupt(bool corrupt) { _corrupt = corrupt; }

    static void obRegister(OBRegistry&);

private:
    HXDocumentRoot() = default;
    std::atomic<bool> _corrupt{false};
};
