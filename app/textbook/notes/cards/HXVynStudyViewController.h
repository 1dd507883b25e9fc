/*
 * Declares the controller that owns the card deck controller, the backdrop, the title and buttons,
 * and the tap, pan and flick recognisers, and that answers the callbacks of the deck, the
 * gestures, the options and their popover. A host makes one with a document root, sets itself as
 * delegate, hands over a chapter and runs the transition in. Done is then reported to the host,
 * and the transition out is a separate call. The transition flag ties these together: while it is
 * set the screen does not rotate, and Done has no effect during the transition in.
 */
#pragma once
// Study mode: one chapter's highlights and notes as a deck of flash cards over the notes screen, on a
// blurred backdrop with the chapter title, Done and the options gear. Taps flip the top card or bring the
// bottom one up, flicks throw a card, pans drag it, and a shake reshuffles when the options shuffle.
// Main thread only.

#include "HXNoteCardsControllerDelegate.h"
#include "HXStudyOptionsDelegate.h"
#include "HXVynStudyViewControllerDelegate.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXPopoverPresentationControllerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <functional>

class HXDocumentRoot;
class HXFlickGestureRecognizer;
class HXModelContentNode;
class HXNavigationUnit;
class HXNoteCardsController;
class HXStudyOptionsPopoverController;
class UXButton;
class UXLabel;
class UXNavigationController;
class UXPanGestureRecognizer;
class UXTapGestureRecognizer;

class HXVynStudyViewController : public UXViewController,
                                 public HXNoteCardsControllerDelegate,
                                 public UXGestureRecognizerDelegate,
                                 public UXPopoverPresentationControllerDelegate,
                                 public HXStudyOptionsDelegate {
public:
    static constexpr const char* kNibName = "HXVynStudyViewController";
    static constexpr int64_t kBackdropStyle = 2030;

    // "initWithDocumentRoot:"
    static Ref<HXVynStudyViewController> makeWithDocumentRoot(HXDocumentRoot* root);
    ~HXVynStudyViewController() override;

    // Gives the screen its chapter and title. Call it before the transition in, so that the deck
    // already holds the cards that are to fly in.
    void updateWithNavigationUnit_title(HXNavigationUnit* unit, const std::string& title);
    // Returns while the cards are still flying; the end is told by the completion, which may be
    // empty.
    void transitionInWithCompletion(std::function<void()> completion);
    void transitionOutWithCompletion(std::function<void()> completion);
    // Only tells the host, through studyViewControllerIsDone. The cards leave when
    // transitionOutWithCompletion is called.
    void done(OBObject* sender);
    void showOptions(OBObject* sender);
    void doneButtonPressed(OBObject* sender);
    void dismissStudyOptionsMenu_completion(bool animated, std::function<void()> completion) override;

    // The delegate is held weakly, so the caller must keep the host alive for as long as it wants
    // to hear about Done.
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // This and the getters below lend a plain pointer; the screen keeps ownership, so a caller
    // that needs the object for longer must hold its own Ref.
    HXNoteCardsController* noteCardsController() const noexcept { return _noteCardsController.get(); }
    UXView* backdrop() const noexcept { return _backdrop.get(); }
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    void setTitleLabel(UXLabel* label);
    UXButton* doneButton() const noexcept { return _doneButton.get(); }
    void setDoneButton(UXButton* button);
    UXButton* gearButton() const noexcept { return _gearButton.get(); }
    void setGearButton(UXButton* button);
    HXStudyOptionsPopoverController* optionsPopoverController() const noexcept { return _optionsPopoverController.get(); }
    HXFlickGestureRecognizer* flickGestureRecognizer() const noexcept { return _flickGR.get(); }
    bool isTransitioningInOut() const noexcept { return _isTransitioningInOut; }

    // "p_cardEdgeInsets": the deck's insets for its card count and size classes, scaled to the view.
    GFEdgeInsets cardEdgeInsets();
    // "p_scaledInsetsFromInsets:referenceSize:"
    GFEdgeInsets scaledInsetsFromInsets_referenceSize(GFEdgeInsets insets, GFSize reference);

    // Gesture-recogniser delegate
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                              UXGestureRecognizer* other) override;
    // Popover presentation delegate
    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController* controller) override;
    int64_t adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                               UXTraitCollection* traits) override;
    void prepareForPopoverPresentation(UXPopoverPresentationController* controller) override;
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* controller) override;

    static void obRegister(OBRegistry&);

    // Leaves the references empty and the flags false. Use makeWithDocumentRoot to get a screen
    // that has a document to study.
    HXVynStudyViewController() = default;

private:
    void impl_transitionInWithCompletion(std::function<void()> completion);
    void impl_done(OBObject*);
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();
    void impl_viewDidAppear(bool animated);
    // Shake events go to the first responder, so without this answer impl_motionEnded would not
    // get them.
    bool impl_canBecomeFirstResponder() { return true; }
    // Refusing rotation during a transition keeps the view from changing size while the cards are
    // in flight.
    bool impl_shouldAutorotate() { return !_isTransitioningInOut; }
    int64_t impl_preferredStatusBarStyle();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    // Leaves the deck as it is unless the study options have shuffle on; otherwise the deck is
    // drawn anew with new card layers, and the number of cards stays the same.
    void impl_motionEnded(int64_t motion, UXEvent* event);

    void p_setUpGestureRecognizers();
    void p_layoutViewsWithDuration(double duration);
    void p_stageTransitionAnimationIn(bool in);
    void p_handlePanGesture(UXPanGestureRecognizer* recognizer);
    void p_handleFlickGesture(HXFlickGestureRecognizer* recognizer);
    void p_handleTapGesture(UXTapGestureRecognizer* recognizer);
    void p_flipAffordanceForTouches(const UXTouchSet& touches);
    void p_setControlsAlpha(GFFloat alpha);
    void tellDone();
    bool isCompactWidth();
    bool isCompactHeight();

    Ref<HXNoteCardsController> _noteCardsController;
    OBWeakDelegate<HXVynStudyViewControllerDelegate> _delegate;
    Ref<UXView> _backdrop;
    Ref<HXFlickGestureRecognizer> _flickGR;
    Ref<UXPanGestureRecognizer> _panGR;
    Ref<UXTapGestureRecognizer> _tapGR;
    bool _dragging = false;
    // The baseline of a running drag: the location and card offset it is measured from, meaningful
    // only while a drag goes on.
    GFPoint _dragStartLocation{};
    GFPoint _dragStartOffset{};
    Ref<UXLabel> _titleLabel;
    Ref<UXButton> _gearButton;
    Ref<UXButton> _doneButton;
    // True while the cards fly in or out. Anything that must wait for a resting deck should test
    // it.
    bool _isTransitioningInOut = false;
    Ref<HXStudyOptionsPopoverController> _optionsPopoverController;
    Ref<UXNavigationController> _optionsNavigationController;
};
