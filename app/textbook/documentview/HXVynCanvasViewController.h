#pragma once
// The view controller of the textbook's canvas: the engine's application canvas
// view controller with the textbook's short taps (one for fingers and pencils,
// a delayed one for fingers), the annotations' highlight gestures and the
// widgets' free transform wired to the engine's recognizers, and the pop-overs
// the canvas raises: a term's glossary entry, the system dictionary, the
// look-up panel and the share sheet of a selection. At most one of each is
// remembered; the user closing one forgets it. Its delegate (the document view
// controller, or the chapter view) gives the pop-overs' source view, size
// classes, theme and document root. Main thread only.

#include "app/textbook/documentview/HXGlossaryPresenting.h"
#include "app/textbook/documentview/HXSharePopoverPresenting.h"
#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/ui/UXMailComposeViewControllerDelegate.h"
#include "platform/ui/UXPopoverPresentationControllerDelegate.h"

#include <string>

class FLLookupViewController;
class FLReferenceLibraryViewController;
class HXInteractiveCanvasController;
class HXShortTapGestureRecognizer;
class OBRegistry;
class RVDInfo;
class UXNavigationController;
class UXView;
class VXActivityController;

class HXVynCanvasViewController : public RWACanvasViewController,
                                  public UXMailComposeViewControllerDelegate,
                                  public HXGlossaryPresenting,
                                  public HXSharePopoverPresenting,
                                  public UXPopoverPresentationControllerDelegate {
public:
    static Ref<HXVynCanvasViewController> make() { return makeController<HXVynCanvasViewController>(); }
    ~HXVynCanvasViewController() override;

    // The canvas controller when it is the textbook's.
    HXInteractiveCanvasController* hxInteractiveCanvasController() const;
    // The owner, held weakly ("delegate"); the parent view controller when none was set.
    OBObject* delegate() const;
    void setDelegate(OBObject* delegate);

    // Fields.
    HXShortTapGestureRecognizer* singleTFTapGestureRecognizer() const noexcept { return mSingleTFTapGestureRecognizer.get(); }
    HXShortTapGestureRecognizer* delayedTFTapGestureRecognizer() const noexcept { return mDelayedTFTapGestureRecognizer.get(); }
    OBObject* highlightGestureController() const noexcept { return mHighlightGestureController.get(); }
    OBObject* glossaryPopoverViewController() const noexcept { return mGlossaryPopoverViewController.get(); }
    FLReferenceLibraryViewController* referenceLibraryViewController() const noexcept { return _referenceLibraryViewController.get(); }
    FLLookupViewController* lookupController() const noexcept { return _lookupController.get(); }
    UXViewController* sharePopoverController() const noexcept { return _sharePopoverController.get(); }
    UXNavigationController* glossaryPopoverNavController() const noexcept { return _glossaryPopoverNavController.get(); }
    RVDInfo* glossaryHitInfo() const noexcept { return _glossaryHitInfo.get(); }
    OBRange glossaryRangeInRep() const noexcept { return _glossaryRangeInRep; }
    // Whether one of the pop-overs above is remembered.
    bool isPresentingPopover() const;

    // HXGlossaryPresenting.
    void presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(int64_t type, std::string term, OBRange range,
                                                              OBObject* rep) override;
    void dismissGlossaryPopoverAnimated(bool animated) override;
    void glossaryPopoverWasDismissed() override;
    bool isGlossaryPresented() override;
    void replaceGlossaryPopoverWithDictionaryForTerm(std::string term) override;
    void dismissGlossaryIfPopoverAnimated(bool animated);
    // After a layout (a rotation): the pop-overs point at the term again.
    void repositionGlossaryIfPopoverAnimated(bool animated);
    void resetHighlightGestureRecognizers();

    // HXSharePopoverPresenting.
    void presentSharePopoverWithItemProvider_targetRect(OBObject* itemProvider, GFRect targetRect) override;
    void dismissSharePopover() override;

    // Mail of selected book text: an HTML body with the text escaped (line breaks kept), this controller the
    // composer's delegate. NO when the device cannot send mail.
    bool presentMailForSelectionText_subject(const std::string& text, const std::string& subject);
    static std::string htmlMailBodyForSelectionText(const std::string& text);

    // The glossary pop-over's navigation controller (owned by the caller).
    Ref<UXNavigationController> newNavigationControllerForGlossaryView(UXViewController* glossary);
    void doneButtonPressed(OBObject* sender);

    // Presentation delegates.
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* controller) override;
    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController* controller) override;
    int64_t adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                               UXTraitCollection* traits) override;
    // Full screen in a compact size class, else pop-over; full screen, reported, without traits.
    static int64_t presentationStyleForTraitCollection(UXTraitCollection* traits);
    void mailComposeController_didFinishWithResult_error(UXMailComposeViewController* composer, int64_t result,
                                                         OBError* error) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXVynCanvasViewController();
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    bool impl_no() { return false; }
    void impl_setUpGestureRecognizers();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    bool impl_shouldSelectAndShowEditMenuOnFirstTapForRep(RVDRep* rep);
    bool impl_shouldPreventGestureFromEditingController(OBObject* gesture);
    bool impl_shouldIgnoreTextGestures();
    void impl_hideEditMenu();
    void impl_traitCollectionDidChange(UXTraitCollection*) {}
    void impl_teardown();

private:
    enum class Popover { Glossary, Dictionary, Lookup, Share };
    UXViewController* owner() const;
    UXView* sourceView() const;
    bool ownerIsCompact() const;
    void setHighlightGesturesEnabled(bool enabled);
    void setUpTapRecognizers(UXGestureRecognizer* immediatePress);
    void setUpHighlightGestures(UXGestureRecognizer* immediatePress);
    void setUpFreeTransform();
    GFRect glossaryTargetRect() const;
    bool presentPopover(UXViewController* controller, int64_t style, GFRect rectInView);
    void presentGlossaryOfType(int64_t type, const std::string& term, GFRect rectInView);
    void presentGlossaryEntry(const std::string& term, GFRect sourceRect, bool compact);
    void forgetGlossaryState();
    void dismissGlossaryPopoversAnimated_cleanup(bool animated, bool forget);
    void dismissAll();

    Ref<HXShortTapGestureRecognizer> mSingleTFTapGestureRecognizer, mDelayedTFTapGestureRecognizer;
    Ref<OBObject> mHighlightGestureController;  // made by name
    Ref<OBObject> mGlossaryPopoverViewController;  // made by name
    Ref<FLReferenceLibraryViewController> _referenceLibraryViewController;
    Ref<FLLookupViewController> _lookupController;
    Ref<UXViewController> _sharePopoverController;
    Ref<UXNavigationController> _glossaryPopoverNavController;
    Ref<RVDInfo> _glossaryHitInfo;
    OBRange _glossaryRangeInRep{OBNotFound, 0};
    Ref<VXActivityController> _shareActivityController;  // the sheet's maker, kept while the sheet is
    Ref<UXViewController> _mailComposer;
};
