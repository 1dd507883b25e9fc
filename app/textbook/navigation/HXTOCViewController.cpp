/*
 * Routes a table of contents' overridable calls through the runtime, steers the status bar while
 * intro media plays, and drives the grey shroud. A public method such as viewToShroud() sends its
 * selector to the object itself, and obRegister() ties that selector to the impl_ method that
 * answers when a subclass has none. Shroud requests ask the delegate's permission in
 * setShrouded_animated_duration() or setShroudedFraction(), then meet in
 * setShroudedFraction_animated_duration(), which asks nobody. That last step remembers the
 * fraction and builds the veil at its first real change.
 */
#include "app/textbook/navigation/HXTOCViewController.h"

#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

OB_REGISTERS(HXTOCViewController);

namespace {

// One key serves both the veil's fade and the contents' zoom, since the two animations sit on
// different layers.
constexpr const char* kShadeAnimationKey = "shadeAnimation";
// Taken in single precision, so a full shroud enlarges by 1.3000000119 exactly as before.
constexpr double kShroudZoom = double(0.3f);

// Fallbacks that must return something follow this report with false or an empty rectangle.
void reportAbstract(const char* method) { OB_REPORT(method, "Abstract method"); }

// For selectors without arguments. The name is looked up at each call, whereas the senders that
// take arguments keep theirs in a function-local static, looked up once.
template <class R>
R sendSelf(HXTOCViewController* self, const char* selector) {
    return obSend<R>(self, obSel(selector));
}

}  // namespace

// Defined here, where RVWPassThroughView is a complete type; the header only forward-declares it,
// yet holds a Ref to one.
HXTOCViewController::~HXTOCViewController() = default;

void HXTOCViewController::initWithNibName_bundle_bookPropertiesDelegate_delegate(const std::string& nibName, OBBundle* bundle,
                                                                                 OBObject* properties, OBObject* delegate) {
    // This string must match the one in obRegister() exactly, colons included, and the arguments
    // must keep the registered types and order.
    static const OBSel sel = obSel("initWithNibName:bundle:bookPropertiesDelegate:delegate:");
    obSend<void>(this, sel, nibName, bundle, properties, delegate);
}

// The nib name and bundle are ignored here; data source and status bar owner are set separately.
// Being protected, this can be called directly from a subclass's own version, where sending the
// selector again would only come back to that version.
void HXTOCViewController::impl_initWithNibName_bundle_bookPropertiesDelegate_delegate(const std::string&, OBBundle*,
                                                                                      OBObject* properties,
                                                                                      OBObject* delegate) {
    mBookPropertiesDelegate.set(properties);
    mDelegate.set(delegate);
}

void HXTOCViewController::setForceStatusBarVisible(bool on) {
    if (on == mForceStatusBarVisible) return;
    // Stored before the update is requested, because the status bar answers read this flag through
    // introMediaShowsNow().
    mForceStatusBarVisible = on;
    setNeedsStatusBarAppearanceUpdate();
}

UXViewController* HXTOCViewController::introMediaViewController() {
    static const OBSel sel = obSel("introMediaViewController");
    return obSend<UXViewController*>(this, sel);
}

UXView* HXTOCViewController::viewToShroud() {
    static const OBSel sel = obSel("viewToShroud");
    return obSend<UXView*>(this, sel);
}

// On a phone the contents grow as well as darken; elsewhere only the veil changes. The shroud
// calls this as plain C++, so a subclass that registers its own "shouldZoomShroudedView" does not
// alter the zoom.
bool HXTOCViewController::shouldZoomShroudedView() const { return RVUPhoneUI(); }

// --- What subclasses supply -------------------------------------------------------------------

void HXTOCViewController::takeIntroMediaViewController(UXViewController* media) {
    // With a subclass version registered, this send reaches it; otherwise it ends in
    // impl_takeIntroMediaViewController(), which reports. The other senders in this group work the
    // same way.
    static const OBSel sel = obSel("takeIntroMediaViewController:");
    obSend<void>(this, sel, media);
}
void HXTOCViewController::relinquishIntroMediaViewController() {
    sendSelf<void>(this, "relinquishIntroMediaViewController");
}
void HXTOCViewController::setIntroMediaViewController_showIt(UXViewController* media, bool show) {
    static const OBSel sel = obSel("setIntroMediaViewController:showIt:");
    obSend<void>(this, sel, media, show);
}
bool HXTOCViewController::animatesPageDuringTransition() { return sendSelf<bool>(this, "animatesPageDuringTransition"); }
void HXTOCViewController::willTransitionFromChapterIndex(uint64_t chapterIndex) {
    static const OBSel sel = obSel("willTransitionFromChapterIndex:");
    obSend<void>(this, sel, chapterIndex);
}
void HXTOCViewController::didTransitionFromCanvas() { sendSelf<void>(this, "didTransitionFromCanvas"); }
GFRect HXTOCViewController::rectForPageThumbnailAtIndex_chapterIndex_inLayer(uint64_t pageIndex, uint64_t chapterIndex,
                                                                            UXLayer* layer) {
    // Page index goes first, chapter index second. Both are uint64_t and passed on unchecked, so
    // swapped arguments compile without complaint.
    static const OBSel sel = obSel("rectForPageThumbnailAtIndex:chapterIndex:inLayer:");
    return obSend<GFRect>(this, sel, pageIndex, chapterIndex, layer);
}
bool HXTOCViewController::introMediaControllerIsActive() { return sendSelf<bool>(this, "introMediaControllerIsActive"); }
// Also a C++ override of the intro media delegate interface: a caller holding that interface and
// one sending the selector by name reach the same implementation.
void HXTOCViewController::introMediaControllerShouldAdvancePast(UXViewController* media) {
    static const OBSel sel = obSel("introMediaControllerShouldAdvancePast:");
    obSend<void>(this, sel, media);
}
bool HXTOCViewController::introMediaControllerIsOffscreen() {
    return sendSelf<bool>(this, "introMediaControllerIsOffscreen");
}
void HXTOCViewController::introMediaControllerMoviePlayerWillShowControls() {
    sendSelf<void>(this, "introMediaControllerMoviePlayerWillShowControls");
}
void HXTOCViewController::introMediaControllerMoviePlayerWillHideControls() {
    sendSelf<void>(this, "introMediaControllerMoviePlayerWillHideControls");
}
bool HXTOCViewController::closeButtonIsNeeded() { return sendSelf<bool>(this, "closeButtonIsNeeded"); }

// Nothing is kept from the argument, so with these fallbacks alone introMediaViewController() goes
// on answering null.
void HXTOCViewController::impl_takeIntroMediaViewController(UXViewController*) {
    reportAbstract("-[HXTOCViewController takeIntroMediaViewController:]");
}
void HXTOCViewController::impl_relinquishIntroMediaViewController() {
    reportAbstract("-[HXTOCViewController relinquishIntroMediaViewController]");
}
void HXTOCViewController::impl_setIntroMediaViewController_showIt(UXViewController*, bool) {
    reportAbstract("-[HXTOCViewController setIntroMediaViewController:showIt:]");
}
bool HXTOCViewController::impl_animatesPageDuringTransition() {
    reportAbstract("-[HXTOCViewController animatesPageDuringTransition]");
    return false;
}
void HXTOCViewController::impl_willTransitionFromChapterIndex(uint64_t) {
    reportAbstract("-[HXTOCViewController willTransitionFromChapterIndex:]");
}
void HXTOCViewController::impl_didTransitionFromCanvas() { reportAbstract("-[HXTOCViewController didTransitionFromCanvas]"); }
// Registered under the full three-part selector despite its shorter C++ name. A caller that gets
// this fallback must cope with a zero-sized rectangle.
GFRect HXTOCViewController::impl_rectForPageThumbnail(uint64_t, uint64_t, UXLayer*) {
    reportAbstract("-[HXTOCViewController rectForPageThumbnailAtIndex:chapterIndex:inLayer:]");
    return GFRectZero;
}
// introMediaShowsNow() asks this first, so a subclass without its own answer causes a report at
// each status bar query; the false then means no media is showing.
bool HXTOCViewController::impl_introMediaControllerIsActive() {
    reportAbstract("-[HXTOCViewController introMediaControllerIsActive]");
    return false;
}
void HXTOCViewController::impl_introMediaControllerShouldAdvancePast(UXViewController*) {
    reportAbstract("-[HXTOCViewController introMediaControllerShouldAdvancePast:]");
}
bool HXTOCViewController::impl_introMediaControllerIsOffscreen() {
    reportAbstract("-[HXTOCViewController introMediaControllerIsOffscreen]");
    return false;
}
void HXTOCViewController::impl_introMediaControllerMoviePlayerWillShowControls() {
    reportAbstract("-[HXTOCViewController introMediaControllerMoviePlayerWillShowControls]");
}
void HXTOCViewController::impl_introMediaControllerMoviePlayerWillHideControls() {
    reportAbstract("-[HXTOCViewController introMediaControllerMoviePlayerWillHideControls]");
}
bool HXTOCViewController::impl_closeButtonIsNeeded() {
    reportAbstract("-[HXTOCViewController closeButtonIsNeeded]");
    return false;
}

// --- Status bar -------------------------------------------------------------------------------

bool HXTOCViewController::introMediaShowsNow() { return introMediaControllerIsActive() && !mForceStatusBarVisible; }

// The answer is false in every case; what varies is the side effect, telling the owner whether to
// hide the bar's background. With media active and mForceStatusBarVisible off the owner is told
// true; once the flag is on, the next query tells it false.
bool HXTOCViewController::impl_prefersStatusBarHidden() {
    const bool media = introMediaShowsNow();
    uxTellDelegate(mStatusBarOwner, OB_SEL("setStatusBarBackgroundHidden:"),
                   [&](HXStatusBarOwner* owner) { owner->setStatusBarBackgroundHidden(media); });
    return false;
}

// Serves both the "hidden" and the "style" child selectors, so one controller decides both. Null
// leaves the decision here: not hidden, light content. It can also be null while media shows, if
// the subclass names no media controller.
UXViewController* HXTOCViewController::impl_childForStatusBar() {
    return introMediaShowsNow() ? introMediaViewController() : nullptr;
}

// --- Shroud -----------------------------------------------------------------------------------

bool HXTOCViewController::shroudingAllowed() {
    // Asked anew for each request, as permission may change. The false is the answer when the
    // delegate gives none, so a delegate must opt in before any shroud appears.
    return uxAskDelegate(mDelegate, OB_SEL("tocViewControllerMayBeShrouded:"), false,
                         [&](HXTOCViewControllerDelegate* d) { return d->tocViewControllerMayBeShrouded(this); });
}

void HXTOCViewController::setShrouded_animated_duration(bool shrouded, bool animated, double duration) {
    // A refusal leaves the present fraction as it is, even for a request to clear the shroud.
    // setShroudedFraction() differs: refused, it drops to 0.
    if (shroudingAllowed()) setShroudedFraction_animated_duration(shrouded ? 1 : 0, animated, duration);
}

void HXTOCViewController::setShroudedFraction(double fraction) {
    // With permission 0.5 stays 0.5; without it the same call becomes 0, which clears a shroud
    // left from before. The change is immediate either way.
    setShroudedFraction_animated_duration(shroudingAllowed() ? fraction : 0, false, 0);
}

// Runs once, when the fraction first leaves 0. Actions are disabled so that setting up the layer
// does not itself animate.
void HXTOCViewController::makeShroudOverlay() {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    UXView* host = view();
    // The host's bounds, not its frame, because the veil becomes its subview and is placed in the
    // host's own coordinates.
    mShroudOverlayView = RVWPassThroughView::make(host->bounds());
    mShroudOverlayView->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(0.3, 0.3, 0.3, 1));
    // Keeps the veil covering the host when the host is resized, since its frame is set only here.
    mShroudOverlayView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The grey itself is fully opaque; darkness is governed by the layer's opacity alone. Starting
    // at 0 also gives the first fade its starting value.
    mShroudOverlayView->layer()->setOpacity(0);
    // Goes above the subviews present now; one added to the host later would lie over the veil.
    host->addSubview(mShroudOverlayView.get());
    UXTransaction::commit();
}

// Expects a fraction from 0 (clear) to 1 (fully shrouded) and does not clamp it. Permission is the
// caller's concern, since this method does not consult the delegate.
void HXTOCViewController::setShroudedFraction_animated_duration(double fraction, bool animated, double duration) {
    // Repeating the current target does nothing, even if animated, so a fade under way is not
    // restarted. As the fraction starts at 0, a first request for 0 builds no veil.
    if (fraction == mShroudedFraction) return;
    mShroudedFraction = fraction;
    // Fraction 0 gives scale 1, 0.5 about 1.15, and 1 about 1.3.
    const GFFloat scale = GFFloat(fraction * kShroudZoom + 1);
    if (!mShroudOverlayView) makeShroudOverlay();
    UXLayer* veil = mShroudOverlayView->layer();
    // A subclass may answer null, in which case only the veil changes. By default this is the
    // controller's own view, which holds the veil, so the veil is enlarged along with it.
    UXLayer* shrouded = viewToShroud() ? viewToShroud()->layer() : nullptr;
    const bool zoom = shrouded && shouldZoomShroudedView();
    // Both starting values must be read before the layers are changed below; afterwards they would
    // equal the targets and the animations would show no movement.
    const float fromOpacity = veil->opacity();
    const UXTransform3D fromTransform = shrouded ? shrouded->transform() : UXTransform3DIdentity;
    const UXTransform3D toTransform = UXTransform3DMakeScale(scale, scale, 1);

    // The layers take their final values at once, without implicit animation. Any animation added
    // later only plays over them, so the end state does not depend on it.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    veil->setOpacity(float(fraction));
    // Replaces the layer's whole transform; another transform set on the shrouded view would be
    // lost, and fraction 0 brings it back to identity.
    if (zoom) shrouded->setTransform(toTransform);
    UXTransaction::commit();
    if (!animated) return;

    UXTransaction::begin();
    // Neither animation sets a duration of its own, so both take this one and finish together.
    UXTransaction::setAnimationDuration(duration);
    Ref<UXBasicAnimation> shade = UXBasicAnimation::animationWithKeyPath("opacity");
    shade->setFromValue(OBValue(double(fromOpacity)));
    // Passed through float so the fade ends on exactly the value the layer stores; 0.1, for
    // instance, is not the same number in double and in float.
    shade->setToValue(OBValue(double(float(fraction))));
    // Removal causes no jump back, because the layer already holds the final opacity.
    shade->setRemovedOnCompletion(true);
    veil->addAnimation_forKey(shade.get(), kShadeAnimationKey);
    if (zoom) {
        Ref<UXBasicAnimation> grow = UXBasicAnimation::animationWithKeyPath("transform");
        grow->setFromValue(obBox(fromTransform));
        grow->setToValue(obBox(toTransform));
        grow->setRemovedOnCompletion(true);
        shrouded->addAnimation_forKey(grow.get(), kShadeAnimationKey);
    }
    UXTransaction::commit();
}

// Names given as "dispatched" back the senders above and lead to impl_ methods; they must not
// point at the senders themselves, which would then call themselves without end. Names given as
// "exposed" lead straight to ordinary C++ methods.
void HXTOCViewController::obRegister(OBRegistry& r) {
    using C = HXTOCViewController;
    using VC = UXViewController*;
    r.protocol("HXToolbarDelegate")
        .optional<void(const std::string&)>("setCenterTitle:")
        .optional<void(bool)>("showToolbarAnimated:")
        .optional<void(bool)>("hideToolbarAnimated:")
        .optional<bool()>("isToolbarHidden")
        .optional<void()>("userWillInteractInToolbar")
        .optional<void()>("userDidInteractInToolbar")
        .optional<void(bool)>("currentPageIsBookmarked:")
        .optional<void()>("updateBookmarkButton")
        .optional<void(const std::string&)>("showSearchPopoverWithText:")
        .optional<GFFloat()>("toolbarHeight")
        .optional<void(bool)>("statusBarVisiblityWillChangeTo:")
        .optional<bool()>("useWhiteTheme")
        .optional<Ref<OBObject>()>("theme")
        .optional<void(const std::string&)>("textForPagesLeftInChapterDidChangeTo:");
    // Inherits the toolbar messages, so one delegate can answer both sets. All are optional, but
    // leaving out "tocViewControllerMayBeShrouded:" means the shroud is never permitted.
    r.protocol("HXTOCViewControllerDelegate")
        .inherits("HXToolbarDelegate")
        .optional<void(C*)>("tocIsReadyToPresent:")
        .optional<uint64_t(OBObject*)>("absolutePageIndexForTileEntry:")
        .optional<uint64_t(OBObject*)>("maxAbsolutePageIndexForNodeAtTileEntry:")
        .optional<void(OBObject*, bool)>("showPageForModelLink:animated:")
        .optional<void(VC, C*)>("didTransitionFromViewController:toTOCViewController:")
        .optional<void(C*)>("TOCViewControllerDidShowIntroMedia:")
        .optional<void(C*)>("TOCViewControllerDidShowChapter:")
        .optional<void(bool)>("TOCShowToolbarAnimated:")
        .optional<void(bool)>("TOCHideToolbarAnimated:")
        .optional<Ref<OBObject>()>("currentPresentationType")
        .optional<void()>("introMediaControllerMoviePlayerWillShowControls")
        .optional<void()>("introMediaControllerMoviePlayerWillHideControls")
        .optional<bool(C*)>("tocViewControllerMayBeShrouded:")
        .optional<Ref<UXViewController>(C*, OBObject*)>("previewViewControllerForTOC:modelLink:")
        .optional<void(C*)>("setupDVCForTOCController:");
    r.protocol("HXTOCViewControllerDataSource")
        .optional<bool()>("showPageNumbers")
        .optional<int64_t(C*)>("numberOfDivisionsInTOC:")
        .optional<int64_t(C*, int64_t)>("toc:numberOfTilesInDivision:")
        .optional<Ref<OBObject>(C*, int64_t)>("toc:tileModelForChapterIndex:")
        .optional<std::string(C*)>("bookTitleForTOC:")
        .optional<std::string(C*)>("bookSubtitleForTOC:")
        .optional<OBValue(C*)>("bookTOCHeaderImageDataForTOC:");
    r.protocol("HXBookPropertiesProvider")
        .optional<bool()>("bookIsPaginatedForPortrait")
        .optional<bool()>("bookIsPaginatedForLandscape")
        .optional<bool()>("allowCopy")
        .optional<Ref<OBObject>(OBObject*)>("activityItemProviderWithCachedAnnotation:")
        .optional<Ref<OBObject>(const std::vector<Ref<OBObject>>&)>("activityItemProviderWithCachedAnnotations:")
        .optional<Ref<OBObject>(const std::vector<Ref<OBObject>>&)>("htmlGeneratorWithAnnotations:")
        .optional<std::string()>("annotationID");
    // An owner must implement all three, though the code here sends only the first.
    r.protocol("HXStatusBarOwner")
        .required<void(bool)>("setStatusBarBackgroundHidden:")
        .required<void(bool, bool)>("setStatusBarBackgroundHidden:animated:")
        .required<UXLayer*()>("statusBarLayer");
    // The class below adopts this and must answer all seven: five are dispatched, while
    // "paginatedTOCShowsStatusBar" and "statusBarShouldBeHidden" are exposed with fixed answers,
    // true and false.
    r.protocol("HXVynIntroMediaViewControllerDelegate")
        .required<void(VC)>("introMediaControllerShouldAdvancePast:")
        .required<bool()>("introMediaControllerIsOffscreen")
        .required<void()>("introMediaControllerMoviePlayerWillShowControls")
        .required<void()>("introMediaControllerMoviePlayerWillHideControls")
        .required<bool()>("paginatedTOCShowsStatusBar")
        .required<bool()>("closeButtonIsNeeded")
        .required<bool()>("statusBarShouldBeHidden");
    // The factory sets no delegates; an object made by class name still needs the init message.
    // That is the only way to supply the book properties delegate, which is exposed for reading
    // without a setter.
    r.def<C, VXViewController>("HXTOCViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXTableViewDelegate")
        .adopts("UXScrollViewDelegate")
        .adopts("HXVynIntroMediaViewControllerDelegate")
        .ivar("mShroudedFraction", &C::mShroudedFraction)
        .ivar("mShroudOverlayView", &C::mShroudOverlayView)
        .ivar("forceStatusBarVisible", &C::mForceStatusBarVisible)
        .dispatched("initWithNibName:bundle:bookPropertiesDelegate:delegate:",
                    &C::impl_initWithNibName_bundle_bookPropertiesDelegate_delegate)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("dataSource", &C::dataSource, &C::setDataSource)
        .exposed("bookPropertiesDelegate", &C::bookPropertiesDelegate)
        .property("statusBarOwner", &C::statusBarOwner, &C::setStatusBarOwner)
        .property("forceStatusBarVisible", &C::forceStatusBarVisible, &C::setForceStatusBarVisible)
        .exposed("shroudedFraction", &C::shroudedFraction)
        .exposed("setShroudedFraction:", &C::setShroudedFraction)
        .exposed("setShroudedFraction:animated:duration:", &C::setShroudedFraction_animated_duration)
        .exposed("setShrouded:animated:duration:", &C::setShrouded_animated_duration)
        .exposed("shouldZoomShroudedView", &C::shouldZoomShroudedView)
        .exposed("paginatedTOCShowsStatusBar", &C::paginatedTOCShowsStatusBar)
        .exposed("statusBarShouldBeHidden", &C::statusBarShouldBeHidden)
        .dispatched("introMediaViewController", &C::impl_introMediaViewController)
        .dispatched("viewToShroud", &C::impl_viewToShroud)
        .dispatched("takeIntroMediaViewController:", &C::impl_takeIntroMediaViewController)
        .dispatched("relinquishIntroMediaViewController", &C::impl_relinquishIntroMediaViewController)
        .dispatched("setIntroMediaViewController:showIt:", &C::impl_setIntroMediaViewController_showIt)
        .dispatched("animatesPageDuringTransition", &C::impl_animatesPageDuringTransition)
        .dispatched("willTransitionFromChapterIndex:", &C::impl_willTransitionFromChapterIndex)
        .dispatched("didTransitionFromCanvas", &C::impl_didTransitionFromCanvas)
        .dispatched("rectForPageThumbnailAtIndex:chapterIndex:inLayer:", &C::impl_rectForPageThumbnail)
        .dispatched("introMediaControllerIsActive", &C::impl_introMediaControllerIsActive)
        .dispatched("introMediaControllerShouldAdvancePast:", &C::impl_introMediaControllerShouldAdvancePast)
        .dispatched("introMediaControllerIsOffscreen", &C::impl_introMediaControllerIsOffscreen)
        .dispatched("introMediaControllerMoviePlayerWillShowControls",
                    &C::impl_introMediaControllerMoviePlayerWillShowControls)
        .dispatched("introMediaControllerMoviePlayerWillHideControls",
                    &C::impl_introMediaControllerMoviePlayerWillHideControls)
        .dispatched("closeButtonIsNeeded", &C::impl_closeButtonIsNeeded)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childForStatusBar)
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childForStatusBar)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle);
}
