#pragma once
// The document stack of one navigation controller (a tab's, or the overlay's):
// each document a store page pushed on it. The records are plain values in
// stack order; the delegate (held weakly) hears navigationDocumentStackDidChange:
// after each change. Before a push on the modal stack the delegate is asked
// modalDocumentController:willPushDocument:options:, and a NO keeps the document
// out. A document's bag key is read through the client context's identifiers.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXNavigationController.h"

#include <string>
#include <vector>

class OBRegistry;
class VKUIClientContext;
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
    void setClientContext(VKUIClientContext* context) { _clientContext = Weak<VKUIClientContext>(context); }
    bool isModal() const noexcept { return _modal; }
    void setModal(bool modal) { _modal = modal; }

    // False (nothing pushed) for a document that names no page. Options: "animated", and "external" for a
    // page a link from outside asked for.
    bool pushDocument_options(const OBDictionary& document, const OBDictionary& options);
    bool popDocument();
    void popAllDocuments();

    static void obRegister(OBRegistry&);

private:
    explicit VKUINavigationDocumentController(UXNavigationController* navigationController);
    void stackDidChange();
    bool delegateLetsPush(const OBDictionary& document, const OBDictionary& options);

    Weak<UXNavigationController> _navigationController, _override;
    Weak<OBObject> _delegate;
    Weak<VKUIClientContext> _clientContext;
    bool _modal = false;
    std::vector<Document> _documents;
};
