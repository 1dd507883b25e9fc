#pragma once
// The textbook's document root, in the least form the model needs until the
// document issue completes it: the package's document identity, whether the
// book was found corrupt, the queue content nodes load on, the theme provider,
// the per-book settings, and the seams to the controllers above the model.

#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"

#include <atomic>
#include <mutex>
#include <string>

class HXModelNode;
class HXTOCModel;
class OBRegistry;

class HXDocumentRoot : public RVADocumentRoot {
public:
    // "initWithContext:": the context then points back at the root.
    static Ref<HXDocumentRoot> makeWithContext(RVPObjectContext* context);
    ~HXDocumentRoot() override;

    // "orivanePubDocId": the package links' book identity; the app's own packages use "0/0/0".
    std::string orivanePubDocId() const { return "0/0/0"; }
    // "rootNode": the top of the node tree, set by the importer (sends willModify).
    Ref<HXModelNode> rootNode() const;
    void setRootNode(Ref<HXModelNode> node);
    // "tocModel": made with the root, filled by the importer.
    Ref<HXTOCModel> tocModel() const;
    void setTocModel(Ref<HXTOCModel> model);  // sends willModify
    bool isCorrupt() const noexcept { return _corrupt.load(); }
    void setIsCorrupt(bool corrupt) { _corrupt = corrupt; }

    // "contentLoadOperationQueue": content nodes load on its worker, one at a time.
    OBOperationQueue* contentLoadOperationQueue() const noexcept { return _contentLoadOperationQueue.get(); }
    Ref<HXThemeProvider> themeProvider() const;
    void setThemeProvider(Ref<HXThemeProvider> provider);
    // "annotationController": the book's annotation controller, set by the book's setup (retained).
    Ref<OBObject> annotationController() const;
    void setAnnotationController(Ref<OBObject> controller);
    // "reflowablePaginationController": set by the document view, not retained.
    Ref<OBObject> reflowablePaginationController() const;
    void setReflowablePaginationController(OBObject* controller);
    // "bookUserDefaults": the open book's settings; the book description sets it (tests do).
    Ref<HXBookUserDefaults> bookUserDefaults() const;
    void setBookUserDefaults(Ref<HXBookUserDefaults> defaults);

    static void obRegister(OBRegistry&);

private:
    HXDocumentRoot();

    std::atomic<bool> _corrupt{false};
    Ref<OBOperationQueue> _contentLoadOperationQueue;
    mutable std::mutex _lock;
    Ref<HXThemeProvider> _themeProvider;
    Weak<OBObject> _reflowablePaginationController;
    Ref<HXBookUserDefaults> _bookUserDefaults;
    Ref<OBObject> _annotationController;
    Ref<HXModelNode> _rootNode;
    Ref<HXTOCModel> _tocModel;
};
