/*
 * Shows a deck of note cards over a backdrop and turns touches into card moves. The cards are run
 * by _noteCardsController, which is attached to the view, given a frame and insets at each layout,
 * and told of taps, flicks, drags and shakes. Showing and hiding are staged animations; while
 * _isTransitioningInOut is set, Done is ignored. The options screen and its navigation controller
 * are set and cleared together, and a non-null _optionsPopoverController means the options are
 * open. Actions travel by selector name, so a name used with obSel and its entry in obRegister
 * have to change together.
 */
#include "HXVynStudyViewController.h"

#include "HXFlickGestureRecognizer.h"
#include "HXNoteCardLayer.h"
#include "HXNoteCardsController.h"
#include "HXStudyOptions.h"
#include "HXStudyOptionsPopoverController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <cmath>

OB_REGISTERS(HXVynStudyViewController);

namespace {

// In seconds. Backdrop and controls fade one after the other, 0.67 + 0.33, so a transition takes
// 1.0 in either direction. On the way in the cards set off at 0.4, while the backdrop is still
// fading.
constexpr double kCardsFlyInDelay = 0.400000005, kBackdropFade = 0.67, kControlsFade = 0.33;
// How far, in points, a finger must go sideways before a drag takes over from a card that can
// scroll.
constexpr double kPanFreezeDistance = 50;

// Insets in the order top, left, bottom, right, kept with the screen size they were drawn up for
// so they can be scaled to the real one.
struct InsetCase {
    GFEdgeInsets insets;
    GFSize reference;
};
// Used for one card or none, whatever the size classes. In the names below, the first word is the
// width class and the second the height class.
constexpr InsetCase kSingleCard{{58, 64, 30, 64}, {1024, 768}};
constexpr InsetCase kCompactCompact{{38, 20, 22, 20}, {667, 375}};
constexpr InsetCase kCompactRegular{{58, 8, 20, 32}, {375, 667}};
constexpr InsetCase kRegularCompact{{38, 64, 20, 64}, {736, 414}};
constexpr InsetCase kRegularRegular{{58, 64, 30, 64}, {1024, 768}};

// The interface: the chapter title along the top, the gear at the left and Done at the right.
UXNibContents buildInterface(OBObject* owner, const OBDictionary&) {
    // The size is only a starting frame; the flexible width and height let the view take that of
    // its container.
    Ref<UXView> view = UXView::make({{0, 0}, {1024, 768}});
    view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<UXLabel> title = UXView::makeWithFrame<UXLabel>({{112, 14}, {800, 30}});
    title->setTextAlignment(UXTextAlignmentCenter);
    title->setTextColor(UXColor::whiteColor());
    // 112 + 800 leaves 112 at the right of 1024, so the title is centred, and a flexible width
    // keeps both margins as the view is resized.
    title->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    Ref<UXButton> gear = UXButton::buttonWithType(UXButtonTypeCustom);
    gear->setFrame({{12, 10}, {44, 38}});
    gear->setTitle_forState("\u2699", UXControlStateNormal);
    Ref<UXButton> done = UXButton::buttonWithType(UXButtonTypeCustom);
    done->setFrame({{1024 - 80, 10}, {68, 38}});
    // The button ends at 944 + 68 = 1012, 12 points from the right as the gear is from the left.
    // The flexible left margin makes it move with the right edge.
    done->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin);
    for (UXView* v : {static_cast<UXView*>(title.get()), static_cast<UXView*>(gear.get()), static_cast<UXView*>(done.get())}) view->addSubview(v);
    // Another kind of owner still gets the view, but no outlets and no button actions.
    if (auto* c = dynamic_cast<HXVynStudyViewController*>(owner)) {
        c->setTitleLabel(title.get());
        c->setGearButton(gear.get());
        c->setDoneButton(done.get());
        gear->addTarget_action_forControlEvents(c, obSel("showOptions:"), UXControlEventTouchUpInside);
        done->addTarget_action_forControlEvents(c, obSel("done:"), UXControlEventTouchUpInside);
    }
    UXNibContents contents;
    contents.topObjects = {view};
    contents.outlets = {{"view", view}};
    return contents;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
GFFloat roundHalfAway(double v) { return GFFloat(std::round(v)); }
}  // namespace

// The cards controller has to be in place before p_setUpGestureRecognizers, which asks for the
// view and so loads it. impl_viewDidLoad attaches the cards at that moment and would pass them
// over if the controller came later. Without a cards controller the screen still comes up, since
// the methods below test for null.
Ref<HXVynStudyViewController> HXVynStudyViewController::makeWithDocumentRoot(HXDocumentRoot* root) {
    Ref<HXVynStudyViewController> c = makeController<HXVynStudyViewController>(kNibName);
    c->_noteCardsController = HXNoteCardsController::makeWithDocumentRoot(root);
    if (c->_noteCardsController) c->_noteCardsController->setDelegate(c.get());
    c->p_setUpGestureRecognizers();
    return c;
}

// Uses viewIfLoaded because view() would load an interface just to tear it down.
HXVynStudyViewController::~HXVynStudyViewController() {
    if (_noteCardsController) _noteCardsController->detachFromView(viewIfLoaded());
}

void HXVynStudyViewController::setTitleLabel(UXLabel* label) { _titleLabel = Ref<UXLabel>(label); }
void HXVynStudyViewController::setDoneButton(UXButton* button) { _doneButton = Ref<UXButton>(button); }
void HXVynStudyViewController::setGearButton(UXButton* button) { _gearButton = Ref<UXButton>(button); }

void HXVynStudyViewController::p_setUpGestureRecognizers() {
    _panGR = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(this, obSel("p_handlePanGesture:"));
    _panGR->setMinimumNumberOfTouches(1);
    _panGR->setMaximumNumberOfTouches(1);
    _panGR->setDelegate(this);
    _flickGR = HXFlickGestureRecognizer::makeWithTarget_action(this, obSel("p_handleFlickGesture:"));
    _flickGR->setDelegate(this);
    // Touches are held back from the view until the flick is ruled out, so a flick does not also
    // act as a press on what lies beneath.
    _flickGR->setDelaysTouchesBegan(true);
    _tapGR = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, obSel("p_handleTapGesture:"));
    _tapGR->setNumberOfTapsRequired(1);
    _tapGR->setNumberOfTouchesRequired(1);
    // The tap neither cancels nor delays the view's touches, so the pressed look of the flip
    // glyph, which the touches methods below control, keeps up with the finger.
    _tapGR->setCancelsTouchesInView(false);
    _tapGR->setDelaysTouchesEnded(false);
    _tapGR->setDelegate(this);
    UXView* v = view();
    v->addGestureRecognizer(_panGR.get());
    v->addGestureRecognizer(_flickGR.get());
    v->addGestureRecognizer(_tapGR.get());
    // A flick also looks like the start of a drag. Making the pan wait until the flick has failed
    // keeps one movement from being handled as both.
    _panGR->requireGestureRecognizerToFail(_flickGR.get());
}

// --- The view --------------------------------------------------------------------------------------------

void HXVynStudyViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    UXView* v = view();
    Ref<UXBackdropView> blur = UXBackdropView::makeWithFrame_privateStyle(v->bounds(), kBackdropStyle);
    // Without a blur view, or with one that has no effect view, an opaque dark grey takes its
    // place, so _backdrop is set either way and the fades work the same.
    if (blur && blur->effectView()) {
        _backdrop = blur;
    } else {
        _backdrop = UXView::make(v->bounds());
        _backdrop->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(72 / 255.0, 74 / 255.0, 76 / 255.0, 1));
    }
    v->insertSubview_atIndex(_backdrop.get(), 0);
    if (_noteCardsController) _noteCardsController->attachToView(v);
    // Repeated because attachToView may have put its own content at the back. Inserting a view
    // that is already a subview just moves it, so the backdrop ends up behind the cards.
    v->insertSubview_atIndex(_backdrop.get(), 0);
    if (_doneButton) {
        // The title comes first, since sizeToFit measures it and a translated word may be longer
        // or shorter.
        _doneButton->setTitle_forState(HXLocalizedString("Done"), UXControlStateNormal);
        _doneButton->sizeToFit();
    }
    v->setTintColor(UXColor::whiteColor());
}

// Comes with each layout pass, so cards and backdrop follow a change of bounds. A duration of zero
// places them at once.
void HXVynStudyViewController::impl_viewWillLayoutSubviews() { p_layoutViewsWithDuration(0); }

void HXVynStudyViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidAppear:"), animated);
    // Shake events go to the first responder, so without this impl_motionEnded would not hear of
    // them.
    becomeFirstResponder();
}

// Light text suits the dark backdrop. The default style is answered only while the options are
// open and their navigation controller has the full-screen style.
int64_t HXVynStudyViewController::impl_preferredStatusBarStyle() {
    if (!_optionsPopoverController || !_optionsNavigationController) return UXStatusBarStyleLightContent;
    return _optionsNavigationController->modalPresentationStyle() == UXModalPresentationStyleFullScreen ? UXStatusBarStyleDefault
                                                                                                        : UXStatusBarStyleLightContent;
}

// A missing trait collection counts as not compact, here and in isCompactHeight, so the regular
// layout is the fallback.
bool HXVynStudyViewController::isCompactWidth() {
    Ref<UXTraitCollection> t = traitCollection();
    return t && t->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
}

bool HXVynStudyViewController::isCompactHeight() {
    Ref<UXTraitCollection> t = traitCollection();
    return t && t->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

// Left and right scale with the width and the bottom with the height, while the top stays fixed,
// as the controls above the cards do not grow. With kCompactRegular in a view of 414 by 736, left
// is 8 * 414 / 375 = 8.8, so 9, bottom 22.07, so 22, right 35.3, so 35, and top stays 58.
GFEdgeInsets HXVynStudyViewController::scaledInsetsFromInsets_referenceSize(GFEdgeInsets insets, GFSize reference) {
    const GFSize b = view()->bounds().size;
    return {insets.top, roundHalfAway(insets.left * b.width / reference.width), roundHalfAway(insets.bottom * b.height / reference.height),
            roundHalfAway(insets.right * b.width / reference.width)};
}

// The number of cards is looked at before the size classes. In a 375 by 667 view with compact
// width, several cards get kCompactRegular unscaled, with 8 at the left; a single card gets
// kSingleCard scaled down, 64 * 375 / 1024 = 23.4, so 23.
GFEdgeInsets HXVynStudyViewController::cardEdgeInsets() {
    const bool several = _noteCardsController && _noteCardsController->noteCardCount() > 1;
    const bool cw = isCompactWidth(), ch = isCompactHeight();
    const InsetCase& c = !several ? kSingleCard : cw ? (ch ? kCompactCompact : kCompactRegular) : (ch ? kRegularCompact : kRegularRegular);
    return scaledInsetsFromInsets_referenceSize(c.insets, c.reference);
}

void HXVynStudyViewController::p_layoutViewsWithDuration(double duration) {
    UXView* v = view();
    const GFRect b = v->bounds();
    if (_noteCardsController) _noteCardsController->updateFrame_insets_animated_duration(b, cardEdgeInsets(), duration != 0, duration);
    if (_backdrop) {
        // The backdrop is a centred square with the view's diagonal as its side, so it covers the
        // corners at any angle while the screen rotates. A view of 375 by 667 gives a side of
        // about 765 and an origin near (-195, -49).
        const double side = std::hypot(GFRectGetMaxX(b), GFRectGetMaxY(b));
        _backdrop->setFrame({{GFRectGetMidX(b) - side / 2, GFRectGetMidY(b) - side / 2}, {side, side}});
    }
    // Two lines only for compact width with regular height, where the title has the least room
    // across and some to spare below.
    if (_titleLabel) _titleLabel->setNumberOfLines(isCompactWidth() && !isCompactHeight() ? 2 : 1);
}

void HXVynStudyViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
    auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // With no coordinator to animate along with, the layout is done at once.
    if (!c) {
        p_layoutViewsWithDuration(0);
        return;
    }
    // A rotation carries a transform; a plain resize, such as a change of split, has the identity.
    // The two are laid out at different moments below.
    const bool rotating = !GFAffineTransformIsIdentity(c->targetTransform());
    // Shared because the blocks outlive this call. It turns true only after
    // animateAlongsideTransition_completion has returned true, so a block run inside that call, or
    // after a refusal, sees false and does nothing.
    auto accepted = std::make_shared<bool>(false);
    Weak<HXVynStudyViewController> weak(this);
    *accepted = c->animateAlongsideTransition_completion(
        [weak, rotating, accepted](UXViewControllerTransitionCoordinatorContext* context) {
            Ref<HXVynStudyViewController> self = weak.lock();
            if (!self || !*accepted || !rotating) return;
            // The scaling mode stays at 1 for the length of the rotation and goes back to 0 in the
            // completion. Both blocks need the same rotating test, or the mode would be left at 1.
            if (self->_noteCardsController) self->_noteCardsController->setScalingMode(1);
            self->p_layoutViewsWithDuration(context->transitionDuration());
        },
        [weak, rotating, accepted](UXViewControllerTransitionCoordinatorContext* context) {
            Ref<HXVynStudyViewController> self = weak.lock();
            if (!self || !*accepted) return;
            if (rotating) {
                if (self->_noteCardsController) self->_noteCardsController->setScalingMode(0);
            } else {
                // A resize without rotation was skipped by the block above, so it gets its layout
                // here, once the transition is over.
                self->p_layoutViewsWithDuration(context->transitionDuration());
            }
        });
}

void HXVynStudyViewController::updateWithNavigationUnit_title(HXNavigationUnit* unit, const std::string& title) {
    // Called only for its effect: it loads the view, so that the title label exists and the cards
    // are attached before either is given content.
    view();
    if (_noteCardsController) _noteCardsController->updateWithNavigationUnit_contentNode(unit, nullptr);
    if (_titleLabel) _titleLabel->setText(title);
}

// --- Transitions -----------------------------------------------------------------------------------------

void HXVynStudyViewController::p_setControlsAlpha(GFFloat alpha) {
    for (UXView* v : {static_cast<UXView*>(_gearButton.get()), static_cast<UXView*>(_doneButton.get()), static_cast<UXView*>(_titleLabel.get())})
        if (v) v->setAlpha(alpha);
}

// Puts everything in the state the coming animation starts from. On the way in, backdrop and
// controls are invisible and the cards flown out; on the way out, all is visible and the cards in
// place. The flag set at the end makes tellDone ignore Done until the transition's completion
// clears it.
void HXVynStudyViewController::p_stageTransitionAnimationIn(bool in) {
    view();
    const GFFloat alpha = in ? 0 : 1;
    if (_backdrop) _backdrop->setAlpha(alpha);
    p_setControlsAlpha(alpha);
    if (_noteCardsController)
        for (const Ref<HXNoteCardLayer>& card : _noteCardsController->noteCards()) {
            card->setFlownOut_direction(in, in ? GFPoint{1, 0} : GFPoint{-2, 0});
            // Applied without animation, so the cards already stand at the starting point when the
            // animated change begins.
            card->updateTransformAnimated_duration(false, 0);
        }
    _isTransitioningInOut = true;
}

// Goes through the selector, which obRegister ties to impl_transitionInWithCompletion, so a
// subclass that registers its own method under that name replaces the animation.
void HXVynStudyViewController::transitionInWithCompletion(std::function<void()> completion) {
    static const OBSel sel = obSel("p_animateTransitionInWithCompletion:");
    obSend<void>(this, sel, std::move(completion));
}

// The backdrop fades in from 0 to 0.67 seconds, the controls from 0.67 to 1.0, and the cards start
// at 0.4. The blocks hold the controller weakly, so it may go away in between.
void HXVynStudyViewController::impl_transitionInWithCompletion(std::function<void()> completion) {
    p_stageTransitionAnimationIn(true);
    Weak<HXVynStudyViewController> weak(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        kBackdropFade, 0, UXViewAnimationOptionCurveEaseIn, [weak] {
            if (Ref<HXVynStudyViewController> self = weak.lock(); self && self->_backdrop) self->_backdrop->setAlpha(1);
        }, {});
    UXView::animateWithDuration_delay_options_animations_completion(
        kControlsFade, kBackdropFade, UXViewAnimationOptionCurveEaseOut,
        [weak] {
            if (Ref<HXVynStudyViewController> self = weak.lock()) {
                self->p_setControlsAlpha(1);
                self->setNeedsStatusBarAppearanceUpdate();
            }
        },
        [weak, completion](bool) {
            // Runs even if the controller is gone. It also runs before the flag is cleared, so a
            // completion that asks for Done at once is still ignored.
            if (completion) completion();
            if (Ref<HXVynStudyViewController> self = weak.lock()) self->_isTransitioningInOut = false;
        });
    // Each card takes 0.05 seconds longer than the one before: card 0 needs 0.43 and lands at
    // 0.83, card 4 needs 0.63 and lands at 1.03. From card 4 on, they arrive after the completion
    // above has been called.
    obDispatchAfterSeconds(kCardsFlyInDelay, obDispatchGetMainQueue(), [weak] {
        Ref<HXVynStudyViewController> self = weak.lock();
        if (!self || !self->_noteCardsController) return;
        for (const Ref<HXNoteCardLayer>& card : self->_noteCardsController->noteCards())
            card->setFlownOut_animated_duration(false, true, double(card->cardIndex()) * 0.05 + 0.43);
    });
}

// The reverse of the way in. The cards leave at once over 0.67 seconds, the controls fade from 0
// to 0.33 and the backdrop from 0.33 to 1.0. The completion hangs on the backdrop, the last to
// finish.
void HXVynStudyViewController::transitionOutWithCompletion(std::function<void()> completion) {
    p_stageTransitionAnimationIn(false);
    if (_noteCardsController)
        for (const Ref<HXNoteCardLayer>& card : _noteCardsController->noteCards())
            card->setFlownOut_direction_animated_duration(true, {-2, 0}, true, kBackdropFade);
    Weak<HXVynStudyViewController> weak(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        kControlsFade, 0, UXViewAnimationOptionCurveEaseIn, [weak] {
            if (Ref<HXVynStudyViewController> self = weak.lock()) {
                self->p_setControlsAlpha(0);
                self->setNeedsStatusBarAppearanceUpdate();
            }
        }, {});
    UXView::animateWithDuration_delay_options_animations_completion(
        kBackdropFade, kControlsFade, UXViewAnimationOptionCurveEaseOut,
        [weak] {
            if (Ref<HXVynStudyViewController> self = weak.lock(); self && self->_backdrop) self->_backdrop->setAlpha(0);
        },
        [weak, completion](bool) {
            if (completion) completion();
            if (Ref<HXVynStudyViewController> self = weak.lock()) self->_isTransitioningInOut = false;
        });
}

// --- Done and the options --------------------------------------------------------------------------------

void HXVynStudyViewController::tellDone() {
    // A press during a transition is dropped, not kept for later; the user has to press again.
    if (_isTransitioningInOut) return;
    if (auto d = _delegate.lock()) d->studyViewControllerIsDone(this);
}

// Sends the selector that obRegister binds to impl_done. Binding it to this method instead would
// make it call itself without end.
void HXVynStudyViewController::done(OBObject* sender) {
    static const OBSel sel = obSel("done:");
    obSend<void>(this, sel, sender);
}

void HXVynStudyViewController::impl_done(OBObject*) {
    // Open options are closed first and without animation, and the delegate hears of Done only
    // from the completion, so it is not asked to leave while another screen is still presented on
    // this one.
    if (_optionsPopoverController) {
        Weak<HXVynStudyViewController> weak(this);
        dismissStudyOptionsMenu_completion(false, [weak] {
            if (Ref<HXVynStudyViewController> self = weak.lock()) self->tellDone();
        });
        return;
    }
    tellDone();
}

// Works as a toggle: with the options open, a second press closes them. The sender serves only as
// the popover's anchor and may be null.
void HXVynStudyViewController::showOptions(OBObject* sender) {
    if (_optionsPopoverController) {
        dismissStudyOptionsMenu_completion(true, {});
        return;
    }
    if (!_noteCardsController) return;
    _optionsPopoverController = HXStudyOptionsPopoverController::makeWithOptions(_noteCardsController->studyOptions());
    // Nothing has been presented yet at this point, so returning leaves the options counted as
    // closed and the next press tries again.
    if (!_optionsPopoverController) return;
    _optionsPopoverController->setDelegate(this);
    _optionsNavigationController = UXNavigationController::makeWithRootViewController(_optionsPopoverController.get());
    _optionsNavigationController->setNavigationBarHidden(false);
    _optionsNavigationController->setToolbarHidden(true);
    _optionsNavigationController->setDelegate(_optionsPopoverController.get());
    _optionsNavigationController->setModalPresentationStyle(UXModalPresentationStylePopover);
    if (UXPopoverPresentationController* p = _optionsNavigationController->popoverPresentationController()) {
        if (auto* item = dynamic_cast<UXBarButtonItem*>(sender)) {
            p->setBarButtonItem(item);
        } else if (auto* v = dynamic_cast<UXView*>(sender)) {
            // A frame is given in the coordinates of the superview, so the superview has to be the
            // source view for the arrow to meet the button.
            p->setSourceView(v->superview());
            p->setSourceRect(v->frame());
        } else {
            p->setSourceView(view());
        }
        p->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
        p->setDelegate(this);
        // These views stay live while the popover is up. The gear can then close it again, and
        // Done reaches the branch of impl_done that closes the options first.
        std::vector<Ref<UXView>> through;
        if (_gearButton) through.push_back(_gearButton);
        if (_doneButton) through.push_back(_doneButton);
        p->setPassthroughViews(std::move(through));
    }
    // Done is put in for every presentation and taken out again by prepareForPopoverPresentation,
    // which is called only when a real popover comes up. Full screen and page sheet have no
    // outside to tap, so they keep it.
    _optionsPopoverController->navigationItem()->setRightBarButtonItem_animated(
        UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("doneButtonPressed:")), false);
    presentViewController_animated_completion(_optionsNavigationController.get(), true, {});
}

void HXVynStudyViewController::doneButtonPressed(OBObject*) { dismissStudyOptionsMenu_completion(true, {}); }

// Safe to call when nothing is open, and the way every closing of the options goes. The presenter
// is read first, because clearing the references may free the navigation controller. They are
// cleared before the dismissal, so the options count as closed while it is still animating.
void HXVynStudyViewController::dismissStudyOptionsMenu_completion(bool animated, std::function<void()> completion) {
    UXViewController* presenter = _optionsNavigationController ? _optionsNavigationController->presentingViewController() : nullptr;
    _optionsPopoverController = nullptr;
    _optionsNavigationController = nullptr;
    // With no presenter there is nothing to wait for, so the completion runs at once; impl_done
    // depends on it being called to pass Done on.
    if (presenter) presenter->dismissViewControllerAnimated_completion(animated, std::move(completion));
    else if (completion) completion();
}

// Null traits make the longer form fall back on this controller's own size classes.
int64_t HXVynStudyViewController::adaptivePresentationStyleForPresentationController(UXPresentationController* controller) {
    return adaptivePresentationStyleForPresentationController_traitCollection(controller, nullptr);
}

int64_t HXVynStudyViewController::adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                                                   UXTraitCollection* traits) {
    // The rules below are meant for the options alone; another presentation is answered with the
    // popover style.
    if (!controller || !_optionsNavigationController || controller->presentedViewController() != _optionsNavigationController.get())
        return UXModalPresentationStylePopover;
    const bool cw = traits ? traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact : isCompactWidth();
    const bool ch = traits ? traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact : isCompactHeight();
    // Width decides first. Compact width, such as an upright phone, gives full screen whatever the
    // height; regular width with compact height gives a page sheet; regular in both gives none,
    // which means no adapting, so the popover stays.
    if (cw) return UXModalPresentationStyleFullScreen;
    return ch ? UXModalPresentationStylePageSheet : UXModalPresentationStyleNone;
}

void HXVynStudyViewController::prepareForPopoverPresentation(UXPopoverPresentationController*) {
    if (_optionsPopoverController) _optionsPopoverController->navigationItem()->setRightBarButtonItem_animated(nullptr, false);
}

// The popover has already gone by itself here. The call is needed for the references, since with
// them still set the next press of the gear would close instead of open.
void HXVynStudyViewController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController*) {
    dismissStudyOptionsMenu_completion(true, {});
}

// --- Touches and gestures --------------------------------------------------------------------------------

bool HXVynStudyViewController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    // A tap is accepted only where it would do something: on the top card if it can flip, or on
    // the bottom card if several are showing. Drags and flicks may start on either card, and
    // touches elsewhere are refused, which leaves them to the buttons.
    if (!_noteCardsController || !touch) return false;
    const GFPoint p = touch->locationInView(view());
    const bool onTop = _noteCardsController->isTopCardAtPoint(p), onBottom = _noteCardsController->isBottomCardAtPoint(p);
    if (recognizer == _tapGR.get())
        return (onTop && _noteCardsController->canFlipTopCard()) || (onBottom && _noteCardsController->showingMultipleCards());
    if (recognizer == _panGR.get() || recognizer == _flickGR.get()) return onTop || onBottom;
    return false;
}

// The card's drag goes along with the scroll view inside the card, and with nothing else.
bool HXVynStudyViewController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                                   UXGestureRecognizer* other) {
    return recognizer == _panGR.get() && dynamic_cast<UXPanGestureRecognizer*>(other) && dynamic_cast<UXScrollView*>(other->view());
}

void HXVynStudyViewController::p_handleTapGesture(UXTapGestureRecognizer* recognizer) {
    if (!recognizer || recognizer->state() != UXGestureRecognizerStateEnded || !_noteCardsController) return;
    const GFPoint p = recognizer->locationInView(view());
    // The top card is asked first, so it wins where the two overlap.
    if (_noteCardsController->isTopCardAtPoint(p)) _noteCardsController->flipTopCard();
    else if (_noteCardsController->isBottomCardAtPoint(p)) _noteCardsController->animateBottomCardToTopInDirection({1, 0});
}

void HXVynStudyViewController::p_handleFlickGesture(HXFlickGestureRecognizer* recognizer) {
    if (!recognizer || recognizer->state() != UXGestureRecognizerStateEnded || !_noteCardsController) return;
    // The card is chosen by where the flick began, since by its end the finger may have left the
    // card. The translation gives the direction.
    const GFPoint t = recognizer->translationInView(view()), s = recognizer->initialLocationInView(view());
    if (_noteCardsController->isTopCardAtPoint(s)) _noteCardsController->animateTopCardToBottomInDirection(t);
    else if (_noteCardsController->isBottomCardAtPoint(s)) _noteCardsController->animateBottomCardToTopInDirection(t);
}

// Follows one finger through three stages: the card's own scrolling, if it has any, then the drag,
// then the release. _dragging tells whether beginDragAtPoint has been called and so whether an end
// is owed.
void HXVynStudyViewController::p_handlePanGesture(UXPanGestureRecognizer* recognizer) {
    if (!recognizer || !_noteCardsController) return;
    const UXGestureRecognizerState state = recognizer->state();
    if (state == UXGestureRecognizerStateBegan) _dragStartLocation = recognizer->locationInView(view());
    if (state == UXGestureRecognizerStateBegan || state == UXGestureRecognizerStateChanged) {
        const GFPoint t = recognizer->translationInView(view());
        UXScrollView* scroll = _noteCardsController->topScrollView();
        // Holds only for a drag that began on a top card whose content is larger than its bounds;
        // otherwise the drag starts at once.
        if (_noteCardsController->isTopCardAtPoint(_dragStartLocation) && scroll && scroll->isScrollEnabled() &&
            (scroll->contentSize().height > scroll->bounds().size.height || scroll->contentSize().width > scroll->bounds().size.width)) {
            // The card's own scrolling wins until the finger has gone well sideways.
            if (std::fabs(t.x) <= kPanFreezeDistance) return;
            // The offset is read before scrolling is turned off and put back after, so the content
            // stays where it was. With scrolling off, the test above fails from now on, and the
            // drag goes on even if the finger comes back within 50 points.
            const GFPoint offset = scroll->contentOffset();
            scroll->setScrollEnabled(false);
            scroll->setContentOffset(offset);
        }
        if (!_dragging) {
            // The travel so far is remembered and taken off below, so the card starts from rest
            // and does not leap. If the drag starts at a translation of (52, 6) and the next is
            // (60, 9), the card is offset first by (0, 0) and then by (8, 3).
            _dragStartOffset = t;
            _noteCardsController->beginDragAtPoint({_dragStartLocation.x + t.x, _dragStartLocation.y + t.y});
            _dragging = true;
        }
        _noteCardsController->setDragOffset({t.x - _dragStartOffset.x, t.y - _dragStartOffset.y});
        return;
    }
    if (state == UXGestureRecognizerStateEnded || state == UXGestureRecognizerStateCancelled) {
        // A pan that was spent on scrolling alone never began a drag and so ends none. The
        // finger's velocity at release serves as the direction.
        if (_dragging) _noteCardsController->endDragInDirection(recognizer->velocityInView(view()));
        _dragging = false;
    }
}

// Called on both touch down and movement, so sliding off the glyph releases it and sliding back
// presses it again. With more than one touch in the set, the state is left as it is.
void HXVynStudyViewController::p_flipAffordanceForTouches(const UXTouchSet& touches) {
    if (touches.size() != 1 || !_noteCardsController) return;
    const GFPoint p = (*touches.begin())->locationInView(view());
    _noteCardsController->handleTopCardFlipAffordancePressed(_noteCardsController->isPointInsideTopCardFlipGlyph(p));
}

void HXVynStudyViewController::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    p_flipAffordanceForTouches(touches);
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
}

void HXVynStudyViewController::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    p_flipAffordanceForTouches(touches);
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("touchesMoved:withEvent:"), touches, event);
}

void HXVynStudyViewController::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    // Released without asking where the finger is; the same is done on cancelling, so the glyph
    // does not stay pressed when a gesture takes the touch over.
    if (_noteCardsController) _noteCardsController->handleTopCardFlipAffordancePressed(false);
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("touchesEnded:withEvent:"), touches, event);
}

void HXVynStudyViewController::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    if (_noteCardsController) _noteCardsController->handleTopCardFlipAffordancePressed(false);
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("touchesCancelled:withEvent:"), touches, event);
}

void HXVynStudyViewController::impl_motionEnded(int64_t motion, UXEvent* event) {
    // A shake shuffles only if the option is on, and the event is passed on to the superclass in
    // either case.
    if (motion == UXEventSubtypeMotionShake && _noteCardsController && _noteCardsController->studyOptions() &&
        _noteCardsController->studyOptions()->shuffle())
        _noteCardsController->shuffleCards();
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("motionEnded:withEvent:"), motion, event);
}

// Ties selector names to methods for sends, button actions and delegate calls. The dispatched
// names point at impl_ methods, and public methods such as done and transitionInWithCompletion
// send those names, so pointing one at its own sender would loop.
void HXVynStudyViewController::obRegister(OBRegistry& r) {
    using C = HXVynStudyViewController;
    // makeController looks the interface up by this name, so the builder has to be registered
    // before the first controller is made.
    UXNib::registerBuilder_forNibName(kNibName, &buildInterface);
    r.protocol("HXVynStudyViewControllerDelegate").required<void(OBObject*)>("studyViewControllerIsDone:");
    // An instance from the factory has neither a cards controller nor gesture recognizers, as
    // makeWithDocumentRoot is what adds them.
    r.def<C, UXViewController>("HXVynStudyViewController")
        .factory([] { return Ref<OBObject>(makeController<C>(kNibName)); })
        .adopts("HXNoteCardsControllerDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .adopts("UXPopoverPresentationControllerDelegate")
        .adopts("HXStudyOptionsDelegate")
        .ivar("_noteCardsController", &C::_noteCardsController)
        .ivar("_backdrop", &C::_backdrop)
        .ivar("_flickGR", &C::_flickGR)
        .ivar("_panGR", &C::_panGR)
        .ivar("_tapGR", &C::_tapGR)
        .ivar("_dragging", &C::_dragging)
        .ivar("_dragStartLocation", &C::_dragStartLocation)
        .ivar("_dragStartOffset", &C::_dragStartOffset)
        .ivar("_titleLabel", &C::_titleLabel)
        .ivar("_gearButton", &C::_gearButton)
        .ivar("_doneButton", &C::_doneButton)
        .ivar("_isTransitioningInOut", &C::_isTransitioningInOut)
        .ivar("_optionsPopoverController", &C::_optionsPopoverController)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("canBecomeFirstResponder", &C::impl_canBecomeFirstResponder)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled)
        .dispatched("motionEnded:withEvent:", &C::impl_motionEnded)
        .exposed("gearButton", &C::gearButton)
        .dispatched("p_animateTransitionInWithCompletion:", &C::impl_transitionInWithCompletion)
        .exposed("transitionInWithCompletion:", &C::transitionInWithCompletion)
        .exposed("transitionOutWithCompletion:", &C::transitionOutWithCompletion)
        .dispatched("done:", &C::impl_done)
        .exposed("showOptions:", &C::showOptions)
        .exposed("doneButtonPressed:", &C::doneButtonPressed)
        .exposed("dismissStudyOptionsMenu:completion:", &C::dismissStudyOptionsMenu_completion)
        .exposed("p_handlePanGesture:", &C::p_handlePanGesture)
        .exposed("p_handleFlickGesture:", &C::p_handleFlickGesture)
        .exposed("p_handleTapGesture:", &C::p_handleTapGesture)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("adaptivePresentationStyleForPresentationController:", &C::adaptivePresentationStyleForPresentationController)
        .exposed("adaptivePresentationStyleForPresentationController:traitCollection:",
                 &C::adaptivePresentationStyleForPresentationController_traitCollection)
        .exposed("prepareForPopoverPresentation:", &C::prepareForPopoverPresentation)
        .exposed("popoverPresentationControllerDidDismissPopover:", &C::popoverPresentationControllerDidDismissPopover);
}
