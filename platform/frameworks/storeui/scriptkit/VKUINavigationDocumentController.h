#pragma once
// The document stack of one navigation controller (a tab's, or the overlay's):
// each document a store page pushed on it. The records are plain values in
// stack order; the delegate (held weakly) hears navigationDocumentStackDidChange:
// after each change.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXNavigationController.h"

#include <string>
#include <vector>

class OBRegistry;
class VKUIViewController;

class VKUINavigationDocumentController : public OBObject {
public:
    static Ref<VKUINavigationDocumentController> initWithNavigationController(UXNavigationController* navigationController);

    struct Document {
        std::string title, source;
        Ref<VKUIViewController> viewController;
    };
    const std::vector<Document>& documents() const noexcept { return _documents; }
    size_t documentCount() const noexcept { return _documents.size(); }

    // The controller that shows the stack: the override when one is set, else the one given.
    UXNavigationController* navigationController() const;
    void setOverrideNavigationController(UXNavigationController* controller) { _override = Weak<UXNavigationController>(controller); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    // False (nothing pushed) for a document that names no page.
    bool pushDocument_options(const OBDictionary& document, const OBDictionary& options);
    bool popDocument();
    void popAllDocuments();

    static void obRegister(OBRegistry&);

private:
    explicit VKUINavigationDocumentController(UXNavigationController* navigationController);
    void stackDidChange();

    Weak<UXNavigationController> _navigationController, _override;
    Weak<OBObject> _delegate;
    std::vector<Document> _documents;
};
