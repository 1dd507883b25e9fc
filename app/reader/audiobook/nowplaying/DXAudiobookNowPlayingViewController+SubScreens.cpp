// The now-playing screen's sub-screens (the chapter list and the sleep timer,
// popovers that adapt to compact sizes), sharing the book, the values the
// audiobook open and close animations read, and the pinch-to-close answers.

#include "DXAudiobookNowPlayingViewController.h"
#include "DXImagePlayControl.h"
#include "DXMarkerTrack.h"

#include "app/mediacore/tables/VXCustomSlider.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookTOCViewController.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/reader/sharing/VXActivityController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXTraitCollection.h"

#include <array>
#include <memory>

namespace {

// Popover anchors: bit 0 set, the source's bottom edge (the chapter list), else its top (the sleep timer).
constexpr int64_t kAnchorBottom = 1, kAnchorTop = 2;
// The chapter list's marker is one third opaque, so the row behind it shows through.
constexpr double kMarkerAlpha = 0.33;

// A message sent by name: to a sub-screen of a class the program may lack, or to the scrubbing's part.
OBValue askByName(const OBObject* to, std::string_view selector, const OBArray& args = {}) {
    // A null receiver and a receiver that lacks the selector both give an empty value, so the
    // caller cannot tell a message nobody answered from an empty answer. The arguments must stand
    // in the order of the selector's colons.
    const OBSel sel = obSel(selector);
    return to && obRespondsToSelector(to, sel) ? obSendBoxed(to, sel, args) : OBValue();
}

// The controller the screen's presentations go through: its outermost parent.
UXViewController* presenterOf(const UXViewController* screen) {
    // The climb starts at the screen itself, so a screen without a parent is its own presenter.
    // The checks for something already being shown ask this controller, because a container around
    // the screen may hold the presentation. The const_cast lets const methods ask too.
    auto* presenter = const_cast<UXViewController*>(screen);
    while (UXViewController* parent = presenter->parentViewController()) presenter = parent;
    return presenter;
}

// Views that do not exist are left out, so the animations get a list without null entries, in the
// order given here.
void appendViews(OBArray& into, std::initializer_list<Ref<UXView>> views) {
    for (const Ref<UXView>& v : views)
        if (v) into.push_back(OBValue(Ref<OBObject>(v)));
}

// The share properties the helper's metadata answers directly, by the metadata key.
struct MetadataProperty {
    // The first text is what the share item asks for, the second the name under which the helper
    // keeps it.
    std::string_view property, metadataKey;
};
// Built at the first call; the returned reference stays good for the rest of the program. The
// array size must equal the number of rows: a spare row would hold empty texts and match a
// property with an empty name.
const std::array<MetadataProperty, 5>& metadataProperties() {
    // The store-identifier property carries the helper's asset identifier.
    static const std::array<MetadataProperty, 5> table{{
        {kDXAssetActivityItemProviderPropertyStoreId, DXHelperStringMetadataAssetIDKey},
        {kDXAssetActivityItemProviderPropertyTitle, DXHelperStringMetadataTitleKey},
        {kDXAssetActivityItemProviderPropertyAuthor, DXHelperStringMetadataAuthorKey},
        {kDXAssetActivityItemProviderPropertyLanguage, DXHelperStringMetadataLanguageKey},
        {kDXAssetActivityItemProviderPropertyGenre, DXHelperStringMetadataGenreKey},
    }};
    return table;
}

// The store's page of the audiobook; none without a store, for an identifier that is no string, or for the
// library's 0 of a book that never came from the store (its page would be no book's).
OBValue storeURLForHelper(DXHelper* helper) {
    const OBValue storeID = helper->helperMetadataForKey(std::string(DXHelperStringMetadataStoreIDKey));
    if (!storeID.isString()) return {};
    const std::string& id = storeID.stringValue();
    // The search looks for a character other than '0'. "0" and "000" have none and give no page,
    // while "1023" finds its '1' at once and goes on. An empty text would find none either.
    if (id.empty() || id.find_first_not_of('0') == std::string::npos) return {};
    // Any link may be absent: without a store the client stays null, and askByName() turns a null
    // client into an empty value, so no further check is needed.
    DXStoreMgr* store = DXStoreMgr::of(DXAssetEngine::storeMgr().get());
    Ref<OBObject> client = store ? store->clientApplicationController() : nullptr;
    return askByName(client.get(), "audiobookUrlForStoreId:", {storeID});
}

}  // namespace

// --- Sub-screens -------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::onTOC(OBObject* sender) {
    // The list is made at the first request and kept for later ones. The manifest and the delegate
    // are handed over once, at that time, while the title, prompt and position below are renewed
    // at each showing.
    if (!_tocVC) {
        _tocVC = sceneController(DXAudiobookTOCSceneIdentifier);
        if (!_tocVC) return;
        askByName(_tocVC.get(), "setPlayerManifest:", {OBValue(Ref<OBObject>(_manifest))});
        askByName(_tocVC.get(), "setDelegate:", {OBValue(Ref<OBObject>(this))});
    }
    // Each showing tells the list where the book is now.
    if (auto* current = _manifest ? dynamic_cast<VXMediaItem*>(_manifest->currentItem().get()) : nullptr) _tocVC->setTitle(current->title());
    _tocVC->navigationItem()->setPrompt(_timeRemainingStringForTOCWithPlayer(_player.get()));
    // Without a player there is no position to tell, so the list opens with what it has. The three
    // values follow the selector's order: chapter, last stop, rate.
    if (_player)
        askByName(_tocVC.get(), "updateWithCurrentChapter:lastStoppedTime:playbackRate:",
                  {OBValue(_player->currentChapter()), OBValue(_lastBookmarkTime), OBValue(double(_player->playbackRate()))});
    // A sender that is no view becomes null here, and the popover is then anchored at the screen.
    // The chapter list's button stands in the top toolbar, so the popover hangs from its bottom
    // edge.
    _presentViewController_from_direction(_tocVC.get(), dynamic_cast<UXView*>(sender), kAnchorBottom);
}

void DXAudiobookNowPlayingViewController::onSleep(OBObject* sender) {
    // Kept between showings like the chapter list, but given only its delegate; nothing is renewed
    // when it is shown again. When the scene cannot be made, the press does nothing.
    if (!_sleepVC) {
        _sleepVC = sceneController(DXAudiobookSleepSceneIdentifier);
        if (!_sleepVC) return;
        askByName(_sleepVC.get(), "setDelegate:", {OBValue(Ref<OBObject>(this))});
    }
    _presentViewController_from_direction(_sleepVC.get(), dynamic_cast<UXView*>(sender), kAnchorTop);
}

void DXAudiobookNowPlayingViewController::_presentViewController_from_direction(UXViewController* screen, UXView* source, int64_t direction) {
    // Only one screen is presented at a time, so a second press while a popover or the share sheet
    // is up does nothing.
    if (!screen || presenterOf(this)->presentedViewController()) return;
    // The sub-screen is reused, but it gets a new navigation controller at each showing, which
    // supplies the bar for its title, prompt and Done button.
    Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(screen);
    // The style is set before the popover controller is asked for, since that controller belongs
    // to the popover style.
    navigation->setModalPresentationStyle(UXModalPresentationStylePopover);
    // A popover shows without a Done button; adapting to a compact size gives it one.
    screen->navigationItem()->setRightBarButtonItem_animated(nullptr, false);
    UXPopoverPresentationController* popover = navigation->popoverPresentationController();
    // As the delegate, this screen is asked for the style to adapt to, which is also where the
    // Done button gets added.
    popover->setDelegate(this);
    // Without a source the list anchors at the screen itself rather than fail to show.
    UXView* anchor = source ? source : view();
    popover->setSourceView(anchor);
    popover->setBackgroundColor(UXColor::whiteColor());
    const GFSize size = anchor->bounds().size;
    // The anchor is a rectangle of one point at the middle of an edge. For a button 44 wide and 30
    // high, kAnchorBottom (1) has bit 0 set and gives x 22, y 30; kAnchorTop (2) has it clear and
    // gives x 22, y 0.
    popover->setSourceRect({{size.width / 2, (direction & 1) ? size.height : 0}, {1, 1}});
    popover->setPermittedArrowDirections(UXPopoverArrowDirectionUp | UXPopoverArrowDirectionDown);
    presentViewController_animated_completion(navigation.get(), true);
}

// Null both when nothing is shown and when what is shown is no navigation controller, so a caller
// cannot take null to mean that the screen is free.
UXNavigationController* DXAudiobookNowPlayingViewController::presentedNavigationController() const {
    return dynamic_cast<UXNavigationController*>(presenterOf(this)->presentedViewController());
}

int64_t DXAudiobookNowPlayingViewController::adaptivePresentationStyleForPresentationController(UXPresentationController* controller) {
    // The form without traits uses the screen's own, so both forms give the same answer for the
    // same size.
    return adaptivePresentationStyleForPresentationController_traitCollection(controller, traitCollection().get());
}

int64_t DXAudiobookNowPlayingViewController::adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController*,
                                                                                                             UXTraitCollection* traits) {
    Ref<UXTraitCollection> own = traits ? Ref<UXTraitCollection>(traits) : traitCollection();
    // With no traits at all the width counts as compact and the height as not regular, which leads
    // to the full-screen style with a Done button.
    const bool compactWidth = !own || own->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool regularHeight = own && own->verticalSizeClass() != UXUserInterfaceSizeClassCompact;
    // Asking for the style also changes the screen being shown: the Done button is set or removed
    // each time. A popover that went full screen and came back therefore loses the button again.
    // With no navigation controller shown, only the style is answered.
    if (UXNavigationController* navigation = presentedNavigationController())
        if (UXViewController* top = navigation->topViewController())
            top->navigationItem()->setRightBarButtonItem_animated(
                compactWidth || !regularHeight ? UXBarButtonItem::makeWithBarButtonSystemItem_target_action(
                                                     UXBarButtonSystemItemDone, this, obSel("onDismissPresentingViewController:"))
                                               : nullptr,
                false);
    // Compact width covers the full screen whatever the height. Regular width gives a popover when
    // the height is regular too, and a form sheet when it is compact. Only the popover goes
    // without Done, because the button's condition above is the exact opposite of the popover's;
    // keep the two in step.
    if (compactWidth) return UXModalPresentationStyleOverFullScreen;
    return regularHeight ? UXModalPresentationStylePopover : UXModalPresentationStyleFormSheet;
}

void DXAudiobookNowPlayingViewController::dismissPresentedAndRefreshStatusBar() {
    // Checked first, because a dismissal with nothing presented above can close this screen
    // itself.
    if (!presenterOf(this)->presentedViewController()) return;
    // The completion runs after the animation, when the screen may already be gone. The weak
    // reference neither keeps it alive nor touches it then.
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    dismissViewControllerAnimated_completion(true, [weak] {
        if (Ref<DXAudiobookNowPlayingViewController> self = weak.lock()) self->setNeedsStatusBarAppearanceUpdate();
    });
}

// The action of the Done button that the adaptive style method adds.
void DXAudiobookNowPlayingViewController::onDismissPresentingViewController(OBObject*) { dismissPresentedAndRefreshStatusBar(); }

Ref<UXImage> DXAudiobookNowPlayingViewController::markerImageForTocViewController(DXAudiobookTOCViewController* list) {
    // The image is larger than its circle. With a radius of 4 it is 12 by 12, while the circle is
    // 8 across, which leaves 4 points over in each direction.
    const double r = configuration()->markerRadius();
    // Only the bookshelf night theme gives a white marker. A missing list, a list without a theme
    // and other themes give a black one.
    const bool night = list && list->theme() && list->theme()->identifier() == kVXThemeIdentifierBookshelfNightTheme;
    Ref<UXColor> color = UXColor::colorWithWhite_alpha(night ? 1 : 0, kMarkerAlpha);
    return DXMarkerTrack::markerImageWithSize_visibleRadius_color({3 * r, 3 * r}, r, color.get());
}

void DXAudiobookNowPlayingViewController::tocViewController_didSelectChapter(DXAudiobookTOCViewController*, int64_t index) {
    // Choosing the chapter that is already playing keeps the position and only closes the list.
    // Without a player the choice also does no more than close it.
    if (_player && index != _player->currentChapter()) goToChapter(index);
    dismissPresentedAndRefreshStatusBar();
}

// Two members are compared: the caller must be the rate controller this screen holds, and the
// screen being shown must be the rate screen. A late call, after the rate screen has gone, thus
// closes nothing.
void DXAudiobookNowPlayingViewController::dismissPlaybackRateController(DXAudiobookPlaybackRateController* controller) {
    // Only the rate screen goes: another sub-screen shown meanwhile stays.
    if (controller == _playbackRateController.get() && _playbackSpeedViewController &&
        presenterOf(this)->presentedViewController() == _playbackSpeedViewController.get())
        dismissPresentedAndRefreshStatusBar();
}

// --- Sharing -------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::share(OBObject* sender) { showShareSheet(dynamic_cast<UXButton*>(sender)); }

void DXAudiobookNowPlayingViewController::showShareSheet(UXButton* button) {
    // The same rule as for the sub-screens: while something else is presented, the request is
    // dropped and not queued.
    if (presenterOf(this)->presentedViewController()) return;
    // The item receives a function instead of finished values, so each property is looked up when
    // it is asked for.
    Ref<DXAssetActivityItemProvider> item = DXAssetActivityItemProvider::makeWithPropertySource(propertySourceFromHelper(_helper.get()));
    Ref<VXActivityController> activity = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(Ref<OBObject>(item))});
    activity->setManagedBook(false);
    // The sheet takes the handler it is made with, so the handler comes first and learns the sheet after.
    Weak<DXAudiobookNowPlayingViewController> weak(this);
    // The handler and this method share the box, which stays empty until the sheet exists. It
    // holds a weak reference, since a strong one would let the sheet's own handler keep the sheet
    // alive.
    auto shown = std::make_shared<Weak<UXViewController>>();
    // Both arguments are ignored, so the sheet is closed in the same way whatever the outcome.
    activity->setCompletionHandler([weak, shown](const std::string&, bool) {
        Ref<DXAudiobookNowPlayingViewController> self = weak.lock();
        Ref<UXViewController> sheet = shown->lock();
        // Dismisses only while this very sheet is still presented. If it has closed already and
        // another screen has taken its place, that one stays.
        if (self && sheet && presenterOf(self.get())->presentedViewController() == sheet.get())
            self->dismissViewControllerAnimated_completion(true);
    });
    Ref<VXActivityViewController> sheet = activity->viewController();
    // Without a sheet nothing is presented, and the box stays empty, so the handler would find
    // nothing to close.
    if (!sheet) return;
    *shown = Weak<UXViewController>(sheet.get());
    // A popover needs an anchor: a request from no button shows the sheet in its own style.
    if (button) {
        sheet->setModalPresentationStyle(UXModalPresentationStylePopover);
        UXPopoverPresentationController* popover = sheet->popoverPresentationController();
        popover->setSourceView(button);
        popover->setSourceRect(button->bounds());
        // The arrow points down at the button, so the sheet stands above it; the share button lies
        // in the bottom toolbar.
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionDown);
        // The sheet adapts by the same rules as the sub-screens, through the adaptive style
        // methods above.
        popover->setDelegate(this);
    }
    presentViewController_animated_completion(sheet.get(), true);
}

DXAssetActivityItemProviderPropertySource DXAudiobookNowPlayingViewController::propertySourceFromHelper(OBObject* helper) {
    // The returned function owns a reference to the helper, so the lookups still work if the
    // screen lets go of the book while the sheet is open.
    Ref<OBObject> held(helper);
    return [held](const std::string& activityType, const std::string& property) {
        return valueOfAnnotationProperty_activityType_helper(property, activityType, held.get());
    };
}

// The activity type is not used, so each activity gets the same value for a property. A property
// that is not known here, or an object that is no helper, gives an empty value.
OBValue DXAudiobookNowPlayingViewController::valueOfAnnotationProperty_activityType_helper(const std::string& property,
                                                                                           const std::string&, OBObject* object) {
    DXHelper* helper = DXHelper::of(object);
    if (!helper) return {};
    // Plain metadata is answered from the table, and the first matching row ends the search. The
    // properties after it need a call or a check of their own.
    for (const MetadataProperty& row : metadataProperties())
        if (row.property == property) return helper->helperMetadataForKey(std::string(row.metadataKey));
    if (property == kDXAssetActivityItemProviderPropertyAssetCover) return OBValue(helper->helperCoverImage());
    // The type is asked for only when the object answers that selector; otherwise the value stays
    // empty, which differs from a type of zero.
    if (property == kDXAssetActivityItemProviderPropertyAssetType)
        return obRespondsToSelector(object, obSel("assetType")) ? OBValue(helper->assetType()) : OBValue();
    if (property == kDXAssetActivityItemProviderPropertyStoreUrl) return storeURLForHelper(helper);
    return {};
}

// --- The open and close animations -----------------------------------------------------------------------

// Everything the screen shows lies in its view.
UXView* DXAudiobookNowPlayingViewController::transitionContentView() { return view(); }

Ref<UXImage> DXAudiobookNowPlayingViewController::transitionCurrentCoverImage() {
    // The cover is one of the two kinds that makeCover() can produce, and each keeps its picture
    // elsewhere. Null means that there is no cover, no main image view or no picture yet, so the
    // animations must allow for it.
    if (auto* control = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get()))
        return control->mainImageView() ? control->mainImageView()->image() : nullptr;
    auto* plain = dynamic_cast<UXImageView*>(_coverImagePlayControl.get());
    return plain ? plain->image() : nullptr;
}

GFRect DXAudiobookNowPlayingViewController::transitionCoverFrame() {
    UXView* parent = _coverImagePlayControl ? _coverImagePlayControl->superview() : nullptr;
    // A cover outside the view tree has no coordinates to convert from. The case is reported, and
    // the answer is the cover's unconverted frame, or an empty rectangle when there is no cover.
    if (!parent) {
        OB_REPORT("-[DXAudiobookNowPlayingViewController transitionCoverFrame]", "invalid nil value for '%s'", "coverSuperview");
        return _coverImagePlayControl ? _coverImagePlayControl->frame() : GFRectZero;
    }
    // A frame is measured in the parent's coordinates, while the animations need it in the
    // screen's view. With a parent at (0, 100), a cover at (20, 30) comes out at (20, 130) with
    // its size unchanged.
    return parent->convertRect_toView(_coverImagePlayControl->frame(), view());
}

UXView* DXAudiobookNowPlayingViewController::transitionBackgroundImageView() { return _backgroundView.get(); }

OBArray DXAudiobookNowPlayingViewController::transitionToolbarViews() {
    OBArray views;
    // The toolbar's buttons are listed one by one, not as their container, so that each can fade
    // together with its own blur.
    appendViews(views, {_tocButton, _backButton});
    // Over the cover the two buttons stand on blurs of their own, which fade with them.
    if (configuration()->topToolbarOverlaysCover()) appendViews(views, {_tocBlur, _backBlur});
    return views;
}

// Depends on the same setting that adds the blurs in transitionToolbarViews(), so the list and its
// opacity have to change together.
double DXAudiobookNowPlayingViewController::transitionToolbarAlpha() { return configuration()->topToolbarOverlaysCover() ? 0.6 : 1; }

// The slider is listed in its own right although it also lies inside the transport container, so
// it takes part in the fade both directly and through its parent.
OBArray DXAudiobookNowPlayingViewController::transitionControlsViews() {
    OBArray views;
    // The titles, transport and bottom toolbar fade as their containers, which hold what shows through the vibrancy.
    appendViews(views, {_innerShadow, Ref<UXView>(_progressSlider.get()), _titlesContainer, _transportContainer, _bottomToolbarContainer,
                        Ref<UXView>(_volumeThumbTrackingView.get())});
    // Only a phone adds the cover's scrim, and only when the cover is the image play control.
    // Missing traits count as no phone, and a control without a scrim adds nothing.
    Ref<UXTraitCollection> traits = traitCollection();
    if (traits && traits->userInterfaceIdiom() == UXUserInterfaceIdiomPhone)
        if (auto* control = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get())) appendViews(views, {Ref<UXView>(control->scrimView())});
    return views;
}

bool DXAudiobookNowPlayingViewController::transitionHasCustomArtwork() { return _showingCustomArtwork; }

// --- Pinch to close ---------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::pinchToCloseWillBegin() { _stopSuppressAndPerformanceOptimization(); }

// The scale compares the fingers' distance with that at the start: 1.2 means they moved apart and
// is refused, while 1 and 0.8 may begin. A recognizer that is no pinch is not held back here.
bool DXAudiobookNowPlayingViewController::pinchToCloseGestureRecognizerShouldBegin(UXGestureRecognizer* pinch) {
    // Fingers spreading open nothing.
    auto* p = dynamic_cast<UXPinchGestureRecognizer*>(pinch);
    return !(p && p->scale() > 1);
}

// True makes other pinch recognizers wait until the closing pinch has failed, so two pinches do
// not act at once. Taps, pans and other kinds are not delayed.
bool DXAudiobookNowPlayingViewController::pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(UXGestureRecognizer*,
                                                                                                               UXGestureRecognizer* other) {
    return dynamic_cast<UXPinchGestureRecognizer*>(other) != nullptr;
}

// --- Registration --------------------------------------------------------------------------------------------

void DXAudiobookNowPlayingViewController::registerSubScreens(OBRegistry& r) {
    // The protocols are described before the class adopts them by the same names below. Each entry
    // ties a selector to a signature, so a changed return type or argument has to be changed here
    // as well.
    r.protocol("FLAudiobookOpenTransitioning")
        .inherits("FLBookOpenTransitioning")
        .required<Ref<UXImage>()>("transitionCurrentCoverImage")
        .required<GFRect()>("transitionCoverFrame")
        .required<UXView*()>("transitionBackgroundImageView")
        .required<OBArray()>("transitionToolbarViews")
        .required<double()>("transitionToolbarAlpha")
        .required<OBArray()>("transitionControlsViews")
        .required<bool()>("transitionHasCustomArtwork");
    // The three required entries must be answered by each adopter. The last one is optional, so a
    // sender has to check for it before calling.
    r.protocol("VXPinchToCloseDelegate")
        .required<bool()>("supportsPinchToClose")
        .required<double()>("pinchToCloseScaleDampening")
        .required<double()>("pinchToCloseMinimumScale")
        .optional<void()>("pinchToCloseWillBegin");
    // Kept apart from the protocol above: these two methods decide whether the gesture may start
    // and which others wait for it, while the other protocol describes the closing itself.
    r.protocol("VXPinchToCloseGestureDelegate")
        .required<bool(UXGestureRecognizer*)>("pinchToCloseGestureRecognizerShouldBegin:")
        .required<bool(UXGestureRecognizer*, UXGestureRecognizer*)>("pinchToCloseGestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:");
    using C = DXAudiobookNowPlayingViewController;
    // Makes the methods reachable by selector name, which calling code that looks them up as text
    // depends on. A selector carries one colon for each argument: the adaptive style method
    // appears once with one and once with two. A renamed method keeps working for such callers as
    // long as its text here stays the same.
    r.extend<C>()
        .adopts("UXPopoverPresentationControllerDelegate")
        .adopts("FLBookOpenTransitioning")
        .adopts("FLAudiobookOpenTransitioning")
        .adopts("VXPinchToCloseDelegate")
        .adopts("VXPinchToCloseGestureDelegate")
        .exposed("presentedNavigationController", &C::presentedNavigationController)
        .exposed("adaptivePresentationStyleForPresentationController:", &C::adaptivePresentationStyleForPresentationController)
        .exposed("adaptivePresentationStyleForPresentationController:traitCollection:",
                 &C::adaptivePresentationStyleForPresentationController_traitCollection)
        .exposed("share:", &C::share)
        .exposed("showShareSheet:", &C::showShareSheet)
        .exposed("shareButton", &C::shareButton)
        .exposed("tocButton", &C::tocButton)
        .exposed("sleepButton", &C::sleepButton)
        .exposed("backButton", &C::backButton)
        .exposed("transitionContentView", &C::transitionContentView)
        .exposed("transitionCurrentCoverImage", &C::transitionCurrentCoverImage)
        .exposed("transitionCoverFrame", &C::transitionCoverFrame)
        .exposed("transitionBackgroundImageView", &C::transitionBackgroundImageView)
        .exposed("transitionToolbarViews", &C::transitionToolbarViews)
        .exposed("transitionToolbarAlpha", &C::transitionToolbarAlpha)
        .exposed("transitionControlsViews", &C::transitionControlsViews)
        .exposed("transitionHasCustomArtwork", &C::transitionHasCustomArtwork)
        .exposed("supportsPinchToClose", &C::supportsPinchToClose)
        .exposed("pinchToCloseWillBegin", &C::pinchToCloseWillBegin)
        .exposed("pinchToCloseScaleDampening", &C::pinchToCloseScaleDampening)
        .exposed("pinchToCloseMinimumScale", &C::pinchToCloseMinimumScale)
        .exposed("pinchToCloseGestureRecognizerShouldBegin:", &C::pinchToCloseGestureRecognizerShouldBegin)
        .exposed("pinchToCloseGestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:",
                 &C::pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer);
}
