/*
 * Keeps the state and answers the layout questions needed to place one anchor on a private canvas
 * and frame the part to show. updateForAnchor_presentationType_willPulse is the way in, and the
 * area to show is kept in contentRect for callers to read. While sections are laid out, their
 * questions come back to this object through the delegate interfaces it inherits, and several
 * answers turn on whether the book is an EPUB. Canvas callbacks arrive by separate methods and
 * share the scroll target with the public accessors. Outside code gets an instance from the
 * factory, since the constructor is protected.
 */
#pragma once
// A small read-only view of the open textbook's canvas showing the page or the
// passage an anchor points to: a canvas stack and a pair of section controllers
// of its own over the book's document root, so a peek lays pages out without
// touching the reader's canvas. No gestures, no editing, no pinch zoom. The book
// view controller keeps one and hands it out for every preview of a place in the
// book. Waiting for an anchor's content node is bounded (kContentNodeWaitLimit
// on the dispatch clock): a node that does not load in time shows no preview.
// Main thread only.

#include "app/textbook/bookview/HXDocumentPreviewViewControllerDelegate.h"
#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXPagePositionControllerDelegate.h"
#include "app/textbook/layout/HXSectionControllerDelegate.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>

// Names are enough here because the class holds these types through pointers or Ref and the inline
// bodies only pass them on. An inline body that called into one of them would need its full
// header.
class HXDocumentRoot;
class HXFlowSectionController;
class HXInteractiveCanvasController;
class HXModelContentNode;
class HXModelNavigableAnchor;
class HXModelStorageAnchor;
class HXNavigationUnit;
class HXPresentationType;
class HXScrollView;
class HXSectionController;
class HXVynCanvasViewController;
class OBRegistry;
class RVADocumentRoot;

// One object plays all the delegate roles, so the answers draw on the same root and mode. The
// canvas controller's callbacks further down belong to none of these bases as far as the compiler
// is told: they carry no override, so a changed name or signature there is not caught as a failed
// override.
class HXDocumentPreviewViewController : public UXViewController,
                                        public HXSectionControllerDelegate,
                                        public HXPagePositionControllerDelegate,
                                        public HXFlowLayoutObserver,
                                        public HXWWidgetLayoutDelegate {
public:
    // Seconds a preview waits for the anchor's content node to load and paginate.
    static constexpr double kContentNodeWaitLimit = 10;
    // A page index or range location that is not found.
    static constexpr uint64_t kNotFound = 0x7FFFFFFFFFFFFFFFull;

    // "initWithDocumentRoot:pageSizeDelegate:"; none without a root.
    static Ref<HXDocumentPreviewViewController> makeWithDocumentRoot_pageSizeDelegate(HXDocumentRoot* root,
                                                                                     OBObject* pageSizeDelegate);
    ~HXDocumentPreviewViewController() override;

    // "updateForAnchor:presentationType:willPulse:": whether the anchor could be placed (else nothing to show,
    // and the content rect stays as it was).
    bool updateForAnchor_presentationType_willPulse(OBObject* anchor, HXPresentationType* type, bool willPulse);
    void teardown();
    void updateBackground();

    // Properties.
    HXDocumentRoot* documentRoot() const noexcept { return _documentRoot.get(); }
    // The delegate is held weakly, and this pointer does not keep it alive once the call returns.
    // Fetch it afresh for each use and do not store it.
    HXDocumentPreviewViewControllerDelegate* delegate() const { return _delegate.lock().view; }
    OBObject* delegateObject() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // The getters from here to presentationType() return what is stored and create nothing, so
    // they give null until the member is set. The pointers are borrowed: take a Ref to hold one
    // past the next change of the preview.
    HXInteractiveCanvasController* icc() const noexcept { return _icc.get(); }
    HXVynCanvasViewController* cvc() const noexcept { return _cvc.get(); }
    HXScrollView* scrollView() const noexcept { return _scrollView.get(); }
    UXView* spinnerView() const noexcept { return _spinnerView.get(); }
    HXSectionController* activeSectionController() const noexcept { return _activeSectionController; }
    HXSectionController* paginatedSectionController() const noexcept { return _paginatedSectionController.get(); }
    HXFlowSectionController* flowSectionController() const noexcept { return _flowSectionController.get(); }
    OBObject* layoutAnchor() const noexcept { return _layoutAnchor.get(); }
    HXPresentationType* presentationType() const noexcept { return _presentationType.get(); }
    GFRect contentRect() const noexcept { return _contentRect; }
    // This setter and the ones below it only store the value. No layout, scroll or redraw follows
    // from calling them.
    void setContentRect(GFRect r) { _contentRect = r; }
    // GFRectNull means that no scroll target is set, so test for that value and not for a zero
    // rect.
    GFRect scrollTargetRect() const noexcept { return _scrollTargetRect; }
    void setScrollTargetRect(GFRect r) { _scrollTargetRect = r; }
    GFPoint lastScrollOffset() const noexcept { return _lastScrollOffset; }
    void setLastScrollOffset(GFPoint p) { _lastScrollOffset = p; }
    OBRange visibleRelativePageRange() const noexcept { return _visibleRelativePageRange; }
    void setVisibleRelativePageRange(OBRange r) { _visibleRelativePageRange = r; }
    double canvasYOffset() const noexcept { return _canvasYOffset; }
    void setCanvasYOffset(double y) { _canvasYOffset = y; }
    bool preventVisibleInfoUpdates() const noexcept { return _preventVisibleInfoUpdates; }
    // A plain flag, not a counter. Nested code that turns it on and then off also ends the outer
    // hold, so save the old value and restore it. The same goes for the reentrance flag below.
    void setPreventVisibleInfoUpdates(bool on) { _preventVisibleInfoUpdates = on; }
    bool preventScrollViewDidScrollReentrance() const noexcept { return _preventScrollViewDidScrollReentrance; }
    void setPreventScrollViewDidScrollReentrance(bool on) { _preventScrollViewDidScrollReentrance = on; }
    GFSize pageSize();
    // True although the preview takes no edits: editing is refused separately, where the canvas
    // controller asks whether it should begin.
    bool isCanvasInteractive() const { return true; }
    bool inFlowMode() const;
    bool inPaginatedMode() const;
    // The page size of the active section controller, twice as wide when two-up.
    GFSize currentSpreadSize();
    // The index is absolute, while visibleRelativePageRange counts relative pages, so convert
    // before using one as the other.
    Ref<HXModelStorageAnchor> _storageAnchorForAbsolutePageIndex(uint64_t index);

    // The canvas controller's delegate.
    RVADocumentRoot* documentRootForCanvas() const;
    // Refuses whatever object and gesture are passed, which is what keeps the preview read-only.
    bool interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject*, OBObject*) { return false; }
    void interactiveCanvasControllerWillLayout(OBObject* icc);
    void interactiveCanvasControllerDidLayout(OBObject* icc);
    void interactiveCanvasControllerWillScroll(OBObject* icc);
    void interactiveCanvasControllerDidScroll(OBObject* icc);
    void interactiveCanvasController_willAnimateScrollToVisibleUnscaledRect(OBObject* icc, GFRect rect);
    // Clears the target whether or not another animation is still running, so later readers never
    // see the rect of a finished scroll.
    void interactiveCanvasControllerDidEndScrollingAnimation_stillAnimating(OBObject*, bool) { _scrollTargetRect = GFRectNull; }
    void interactiveCanvasControllerDidStopScrolling(OBObject* icc);
    void interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* icc);
    void interactiveCanvasController_layoutRegistered(OBObject* icc, OBObject* layout);
    GFRect scrollViewClippingBoundsForInteractiveCanvasController(OBObject* icc);

    // HXSectionControllerDelegate.
    HXDocumentRoot* documentRootForSectionController(HXSectionController*) override { return _documentRoot.get(); }
    HXDocumentRoot* rootModelControllerForSectionController(HXSectionController*) { return _documentRoot.get(); }
    void sectionControllerNeedsLayout(HXSectionController* controller) override;
    // A finished load starts no work from this callback; waitForContentNode is the step that waits
    // for the node.
    void sectionController_didLoadContentNode_presentationType(HXSectionController*, HXModelContentNode*,
                                                               HXPresentationType*) override {}
    void sectionControllerInfosDidChange(HXSectionController* controller) override;
    void showCorruptDocumentAlertForSectionController(HXSectionController*) override {}
    // Returns this controller itself, which is why it also inherits HXFlowLayoutObserver and
    // answers the flow page questions below.
    OBObject* flowLayoutObserverForSectionController(HXSectionController*) override { return this; }
    bool isCompactWidthForSectionController(HXSectionController*) override;
    bool isCompactHeightForSectionController(HXSectionController*) override;
    bool isCompactFlowPresentationForSectionController(HXSectionController* controller) override;
    bool displaySinglePageChapterSeparately(HXSectionController*) override { return true; }
    bool isTwoUpForSectionController(HXSectionController*) override;
    // This answer and the two after it depend on isEPUB() alone and ignore the section controller
    // passed in. An EPUB gives false, true, false; any other book gives true, false, true.
    bool allowsDescendersToClipForSectionController(HXSectionController*) override { return !isEPUB(); }
    bool shouldAllowFinishingPartionedAttachmentLayoutForSectionController(HXSectionController*) override { return isEPUB(); }
    bool shouldScaleFlowLayoutsForSectionController(HXSectionController*) override { return !isEPUB(); }
    RVDLayoutController* layoutControllerForSectionController(HXSectionController*) override;

    // The page positioners', flow page controllers' and widget layouts' questions.
    GFSize pageSizeForPagePositionController(HXPagePositionController* controller) override;
    void flowPageControllerWillChangeContentHeight(OBObject* pageController) override;
    GFRect flowPageController_overrideForBodyFrame(OBObject* pageController, GFRect frame) override;
    // Pairs with the method below by declaring that the edge question has an answer here. Keep the
    // two in step.
    bool respondsToIsEdgeObscured() const override { return true; }
    // Edge 2 in an EPUB gives true. Edge 2 in another book gives false, as does edge 1 in any
    // book.
    bool flowPageController_isEdgeObscured(OBObject*, int edge) override { return edge == 2 && isEPUB(); }
    int64_t widgetLayoutMode(OBObject*) override { return 0; }
    bool widgetLayoutIsCompactFlow(OBObject*) override;
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return isEPUB(); }
    GFRect widgetLayoutBounds() override;
    bool widgetLayoutIsCompact(OBObject*) override;

    static void obRegister(OBRegistry&);

protected:
    // Lets the base class reach the protected impl_ methods. They are not marked override, so a
    // misspelt one is not reported as such.
    friend class UXViewController;
    // Leaves the root null and the canvas unset. The init method below does the part that can fail
    // and reports it as a bool, which a constructor could not return.
    HXDocumentPreviewViewController() = default;
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    uint64_t impl_supportedInterfaceOrientations() { return 30; }

private:
    bool initWithDocumentRoot_pageSizeDelegate(HXDocumentRoot* root, OBObject* pageSizeDelegate);
    // Shared by the section, edge and widget answers above, so changing this test changes them
    // together.
    bool isEPUB() const;
    // Starts the node's load and waits, within the limit, for it to load and paginate.
    bool waitForContentNode(HXModelContentNode* node);
    GFRect _contentRectForNavigableAnchor_willPulse(OBObject* anchor, bool willPulse);
    // Gives two results: the rect as the return value and the page index through the pointer.
    GFRect _contentRectForStorageAnchor_absolutePageIndex(HXModelStorageAnchor* anchor, uint64_t* absolutePageIndex);
    GFRect flowRectForOtherStorage(HXModelStorageAnchor* anchor, OBObject* info);
    GFRect _contentRectForAbsolutePageIndex(uint64_t index);
    GFSize desiredCanvasSize();
    void _setCurrentNavigationUnit(HXNavigationUnit* unit);
    void _clearCanvas();
    void applyScrollViewAndZoomSettingsForSize(GFSize size);
    GFRect _contentFrameForSize(GFSize size);
    void _updateVisibleInfosWithPaddingOptions_force(uint32_t options, bool force);
    void updateCanvasSize();
    void _setUnscaledCanvasRect(GFRect rect);
    void _willLayoutCanvasFlow();
    void _fixScrollViewToMatchCanvas();
    void _removeCanvasTransform();
    void report(const char* function, int line, const char* message) const;

    // Members are destroyed in reverse order of declaration, so the root, being first, is released
    // after the canvas and section controllers that work over it. Keep it first.
    Ref<HXDocumentRoot> _documentRoot;
    bool _preventVisibleInfoUpdates = false;
    bool _preventScrollViewDidScrollReentrance = false;
    // Weak because the book view controller keeps this object: if it is also the delegate, a
    // strong reference back would form a cycle and neither would be freed.
    OBWeakDelegate<HXDocumentPreviewViewControllerDelegate> _delegate;
    Ref<HXInteractiveCanvasController> _icc;
    Ref<HXVynCanvasViewController> _cvc;
    Ref<HXScrollView> _scrollView;
    Ref<UXView> _spinnerView;
    // Owns nothing, unlike the two Refs below. It is valid only while something else keeps the
    // controller alive, so repoint or clear it before releasing that controller.
    HXSectionController* _activeSectionController = nullptr;
    Ref<HXSectionController> _paginatedSectionController;
    Ref<HXFlowSectionController> _flowSectionController;
    // Typed as a plain object because updateForAnchor accepts one, and anchors come in navigable
    // and storage kinds.
    Ref<OBObject> _layoutAnchor;
    Ref<HXPresentationType> _presentationType;
    double _canvasYOffset = 0;
    GFPoint _lastScrollOffset{};
    // Starts as no page at all: location kNotFound, length 0. Location 0 would name a real page,
    // so check the location before doing arithmetic with it.
    OBRange _visibleRelativePageRange{kNotFound, 0};
    // Starts as a zero rect, whereas the scroll target below starts as GFRectNull, so the two need
    // different tests for being unset.
    GFRect _contentRect{};
    GFRect _scrollTargetRect = GFRectNull;
    bool _tornDown = false;
};
