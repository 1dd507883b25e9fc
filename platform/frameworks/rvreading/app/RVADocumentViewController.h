#pragma once
// The view controller of one open document: loading makes the document's
// canvas controller and canvas view controller (of the classes its subclass
// names, checked), puts the canvas in the content frame and tells the root the
// document loaded; unloading takes them down again; teardown unloads and closes
// the document. Edits made in it register with its own undo manager, which
// forgets them when the document unloads.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/app/RVAUndoManager.h"
#include "platform/frameworks/rvreading/app/RVAViewController.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"
#include "platform/ui/UXBarButtonItem.h"

#include <string>

class OBRegistry;
class OBUndoManager;
class RVADocumentRoot;
class RVAInteractiveCanvasController;
class RVAUndoManager;
class RVDScrollView;
class RVDVynCanvasViewController;
class RWADocument;
class UXBarButtonItem;

class RVADocumentViewController : public RVAViewController {
public:
    static Ref<RVADocumentViewController> makeWithDocument(RWADocument* document) {  // "initWithDocument:"
        return makeDocumentViewController<RVADocumentViewController>(document);
    }
    ~RVADocumentViewController() override;

    RWADocument* document() const noexcept { return _document.get(); }        // "document"
    RVADocumentRoot* documentRoot() const;                                   // "documentRoot"
    RVAInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }  // "interactiveCanvasController"
    RVDVynCanvasViewController* canvasViewController() const noexcept { return _cvc.get(); }  // "canvasViewController"
    RVDScrollView* canvasScrollView() const;                                 // "canvasScrollView"
    bool isDocumentLoaded() const noexcept { return _loaded; }               // "isDocumentLoaded"

    // Dispatched; subclasses call the base first when loading and last when tearing down.
    void loadDocument();    // "loadDocument": once until unloaded
    void unloadDocument();  // "unloadDocument"
    void teardown();        // "teardown": unloads and closes the document; runs once
    GFRect contentFrame();  // "contentFrame": where the canvas goes in the view; its bounds here
    // Dispatched: the class names made at load, "RVWPInteractiveCanvasController" and "RWACanvasViewController" here.
    std::string interactiveCanvasControllerClassName();  // "interactiveCanvasControllerClassName"
    std::string canvasViewControllerClassName();         // "canvasViewControllerClassName"

    bool allowEditMenuToAppear();  // dispatched "allowEditMenuToAppear": YES here
    // Toolbar items; their actions ("showCoachingTips:", "shareDocument:") go up the responder chain.
    UXBarButtonItem* coachingTipsButton();  // "coachingTipsButton"
    UXBarButtonItem* sharingButton();       // "sharingButton"
    void setDocumentMode_animated(int64_t mode, bool animated);  // "setDocumentMode:animated:"
    int64_t documentMode() const;                                // "documentMode"

    RVAUndoManager* documentUndoManager() const noexcept { return _undo.get(); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RVADocumentViewController();
    template <class T>
    static Ref<T> makeDocumentViewController(RWADocument* document) {
        Ref<T> vc = makeController<T>();
        vc->_document = Ref<RWADocument>(document);
        return vc;
    }
    void impl_loadDocument();
    void impl_unloadDocument();
    void impl_teardown();
    GFRect impl_contentFrame();
    std::string impl_iccClassName() { return "RVWPInteractiveCanvasController"; }
    std::string impl_cvcClassName() { return "RWACanvasViewController"; }
    bool impl_allowEditMenuToAppear() { return true; }
    OBUndoManager* impl_undoManager();
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();

private:
    void installCanvas();
    void takeDownCanvas();

    Ref<RWADocument> _document;
    Ref<RVAInteractiveCanvasController> _icc;
    Ref<RVDVynCanvasViewController> _cvc;
    Ref<RVAUndoManager> _undo;
    Ref<UXBarButtonItem> _coachingTips, _sharing;
    bool _loaded = false;
    bool _tornDown = false;
};
