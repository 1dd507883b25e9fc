/*
 * Shows the cloud welcome screen and turns its buttons into an opt-in or opt-out carried out by
 * the delegate. The "use" button first asks the eligibility manager: an eligible user goes on to
 * the opt-in, the others get a storage or connection alert. The delegate's completion leads to
 * `finish`, which hands control back to whoever made the screen, once. An upgrade offer started
 * from the storage alert returns through `viewWillAppear:` or the offers manager's cancel, and
 * both ask for eligibility again. Eligibility answers move to the main queue before they touch a
 * view, and callbacks hold the controller weakly.
 */
#include "FLUbiquityWelcomeViewController.h"

#include "FLCloudQuotaUIServices.h"
#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityQuotaFetcher.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXURLOpener.h"

#include <cmath>

OB_REGISTERS(FLUbiquityWelcomeViewController);

namespace {

// Made on first use and kept for the life of the process.
const OBLog& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("com.orivane.folians", "SkyvaultWelcome");
    return *l;
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLUbiquityWelcomeViewController>(), key); }

// Guards the helpers that change views; the function name is passed in so that the report names
// the calling method.
void requireMainThread(std::string_view function) {
    if (!OBThread::isMainThread()) VX_ASSERT_FAILURE(function, "this operation must only be performed on the main thread");
}

// Bit n stands for orientation n: 1 << 1 = 2 is portrait, and 2 + 4 + 8 + 16 = 30 allows all four.
constexpr uint64_t kPortraitMask = 2, kAllOrientationsMask = 30;

}  // namespace

// Counts in powers of 1000, not 1024. Negative input is treated as 0. 1 gives "1 byte", 999 gives
// "999 bytes", 1,500 gives "2 kB" and 5,000,000,000 gives "5 GB".
std::string FLUbiquityWelcomeDecimalByteCount(int64_t bytes) {
    if (bytes < 0) bytes = 0;
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes);
    size_t unit = 0;
    // The limit is 999.95 because "%.1f" would print anything from there on as "1000.0".
    // 999,960,000 bytes reach 999.96 in MB, go one step further to 0.99996 and print as "1 GB".
    // The check on `unit` keeps the index inside the table; the largest int64_t ends at about 9.2
    // EB.
    for (value /= 1000; value >= 999.95 && unit + 1 < std::size(units); value /= 1000) ++unit;
    // Whole kilobytes; one decimal above, without a trailing zero.
    std::string number = unit == 0 ? obStringWithFormat("%.0f", std::round(value)) : obStringWithFormat("%.1f", value);
    // "5.0" becomes "5", while "5.3" stays as it is.
    if (number.size() > 2 && number.ends_with(".0")) number.resize(number.size() - 2);
    return number + " " + units[unit];
}

Ref<FLUbiquityWelcomeViewController> FLUbiquityWelcomeViewController::initWithDelegate_ubiquityStatusMonitor_completion(
    OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor, Completion completion) {
    Ref<FLUbiquityWelcomeViewController> c =
        makeController<FLUbiquityWelcomeViewController>(std::string(FLUbiquityWelcomeViewControllerNibName));
    // The delegate is held weakly, so it has to be kept alive elsewhere; the button actions lock
    // it and do nothing once it is gone.
    c->_delegate.set(delegate);
    c->_completion = std::move(completion);
    c->_autoDetermine = false;
    // Copied here because the same reference is moved into the eligibility manager below.
    c->_ubiquityStatusMonitor = monitor;
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    // Without a default library the provider is null and is passed on as null.
    Ref<OBObject> provider = library ? library->dataSourceConformingToProtocol("FLUbiquityEligibldEdoraProviding") : nullptr;
    c->_cloudEligibilityManager = FLUbiquityEligibilityManager::makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
        VXUbiquityQuotaFetcher::make(), provider.get(), std::move(monitor));
    return c;
}

FLUbiquityWelcomeViewController::FLUbiquityWelcomeViewController() = default;
FLUbiquityWelcomeViewController::~FLUbiquityWelcomeViewController() = default;

// The outlets are weak, as the view tree owns the controls. These accessors return null before the
// interface is built and after it is released, which is why callers test each result. The raw
// pointer is good only while the control stays in the tree.
UXLabel* FLUbiquityWelcomeViewController::headingLabel() const { return _headingLabel.lock().get(); }
UXLabel* FLUbiquityWelcomeViewController::descriptionLabel() const { return _descriptionLabel.lock().get(); }
UXTextView* FLUbiquityWelcomeViewController::descriptionTextView() const { return _descriptionTextView.lock().get(); }
UXButton* FLUbiquityWelcomeViewController::learnMoreButton() const { return _learnMoreButton.lock().get(); }
UXButton* FLUbiquityWelcomeViewController::useCloudButton() const { return _useCloudButton.lock().get(); }
UXButton* FLUbiquityWelcomeViewController::notNowButton() const { return _notNowButton.lock().get(); }
UXActivityIndicatorView* FLUbiquityWelcomeViewController::progressIndicator() const { return _progressIndicator.lock().get(); }

// Builds in code what a nib would hold. No control gets a frame here: `_configure` places them
// once the size is known.
UXNibContents FLUbiquityWelcomeViewController::buildInterface(OBObject* owner, const OBDictionary&) {
    Ref<UXView> view = UXView::make({{0, 0}, UXScreen::mainScreen()->bounds().size});
    view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view->setBackgroundColor(UXColor::whiteColor());
    Ref<UXLabel> heading = UXLabel::make(), description = UXLabel::make();
    heading->setText(localized("Skyvault_Welcome_Heading"));
    heading->setFont(UXFont::boldSystemFontOfSize(28));
    description->setText(localized("Skyvault_Welcome_Description"));
    description->setNumberOfLines(0);
    for (UXLabel* l : {heading.get(), description.get()}) l->setTextAlignment(UXTextAlignmentCenter);
    Ref<UXTextView> text = UXTextView::make();
    text->setEditable(false);
    // Hidden until `_configure` finds the screen wide enough for the single paragraph; otherwise
    // the label and the link button show the same content.
    text->setHidden(true);
    Ref<UXButton> learn = UXButton::buttonWithType(UXButtonTypeSystem), use = UXButton::buttonWithType(UXButtonTypeSystem),
                  notNow = UXButton::buttonWithType(UXButtonTypeSystem);
    learn->setTitle_forState(localized("Skyvault_Welcome_LearnMore"), UXControlStateNormal);
    use->setTitle_forState(localized("Skyvault_Welcome_Use"), UXControlStateNormal);
    // White is readable only on the blue background image that `_configure` gives this button.
    use->setTitleColor_forState(UXColor::whiteColor(), UXControlStateNormal);
    notNow->setTitle_forState(localized("Skyvault_Welcome_Not_Now"), UXControlStateNormal);
    Ref<UXActivityIndicatorView> progress = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
    // Adding the controls makes the view their owner. The controller's outlets are weak and would
    // be empty after this function if the local references were the last ones.
    for (UXView* v : std::initializer_list<UXView*>{heading.get(), description.get(), text.get(), learn.get(), use.get(),
                                                    notNow.get(), progress.get()})
        view->addSubview(v);
    // For an owner of another class the view is still returned, but without outlets or actions.
    if (auto* c = dynamic_cast<FLUbiquityWelcomeViewController*>(owner)) {
        c->_headingLabel = heading.get();
        c->_descriptionLabel = description.get();
        c->_descriptionTextView = text.get();
        c->_learnMoreButton = learn.get();
        c->_useCloudButton = use.get();
        c->_notNowButton = notNow.get();
        c->_progressIndicator = progress.get();
        // The selector names must match those exposed in `obRegister`, since the tap is delivered
        // by name.
        learn->addTarget_action_forControlEvents(c, obSel("learnMore:"), UXControlEventTouchUpInside);
        use->addTarget_action_forControlEvents(c, obSel("useSkyvault:"), UXControlEventTouchUpInside);
        notNow->addTarget_action_forControlEvents(c, obSel("notNow:"), UXControlEventTouchUpInside);
    }
    UXNibContents contents;
    contents.topObjects = {view};
    contents.outlets = {{"view", view}};
    return contents;
}

void FLUbiquityWelcomeViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    if (UXActivityIndicatorView* p = progressIndicator()) p->setHidden(true);
    _configure();
}

// Tells a return from the upgrade offer apart from an ordinary appearance. Only a return leads to
// an alert or a new eligibility check.
void FLUbiquityWelcomeViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Reads and clears the flag in one step, so one trip to the offer is followed up once,
    // whichever branch is taken below.
    const bool wasShowingOffer = std::exchange(_showingUpgradeFlow, false);
    // This comes before the `_autoDetermine` step, so an appearance without a connection does not
    // use up the first one.
    if (FLReachability::sharedReachabilityForInternetConnection()->currentReachabilityStatus() == 0) {
        if (wasShowingOffer) _showNoInternetAlertAndDismiss();
        return;
    }
    if (!_autoDetermine) {
        _autoDetermine = true;  // the first appearance checks nothing by itself
        return;
    }
    // Example: the first online appearance sets `_autoDetermine` and returns. The user then picks
    // the upgrade, and the next appearance finds both flags set and asks again.
    if (wasShowingOffer) _userHasTakenAnActionOnUsBefore();
}

void FLUbiquityWelcomeViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // The bounds can change with each layout, after a rotation for example, and the frames are
    // computed from them by hand.
    _configure();
}

void FLUbiquityWelcomeViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // The size classes decide the font size and the orientation rule, so a change calls for a new
    // pass.
    _configure();
}

// One compact dimension is enough. Without a trait collection the answer is false, which permits
// all orientations.
bool FLUbiquityWelcomeViewController::shouldBePortraitOnly() {
    Ref<UXTraitCollection> traits = traitCollection();
    return traits && (traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
                      traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact);
}

uint64_t FLUbiquityWelcomeViewController::impl_supportedInterfaceOrientations() {
    return shouldBePortraitOnly() ? kPortraitMask : kAllOrientationsMask;
}

int64_t FLUbiquityWelcomeViewController::impl_preferredInterfaceOrientationForPresentation() {
    // 1 is portrait, the same position as the bit in `kPortraitMask`; 0 names no particular
    // orientation.
    return shouldBePortraitOnly() ? 1 : 0;
}

// Sets fonts, visibility and frames from the current size. It is called again on load, layout and
// trait changes, so it assigns final values and adds nothing that would pile up.
void FLUbiquityWelcomeViewController::_configure() {
    // A trait change may arrive before the view exists, and asking for `view()` then would load it
    // too early.
    if (!isViewLoaded()) return;
    UXView* root = view();
    const GFSize size = root->bounds().size;
    const bool compact = shouldBePortraitOnly();
    Ref<UXFont> font = UXFont::systemFontOfSize(compact ? 17 : 20);
    if (UXLabel* d = descriptionLabel()) d->setFont(font);
    const bool wide = isPad() || isLandscape();
    UXTextView* text = descriptionTextView();
    UXLabel* label = descriptionLabel();
    UXButton* learn = learnMoreButton();
    // The wide form needs all three controls, because the paragraph takes its text from the link
    // button and replaces both that button and the label.
    if (text && learn && label && wide) {
        // One paragraph with the link inline.
        text->setText(localized("Skyvault_Welcome_Description") + " " + learn->currentTitle());
        text->setFont(font);
        text->setTextAlignment(UXTextAlignmentCenter);
        label->setHidden(true);
        learn->setHidden(true);
        text->setHidden(false);
    } else if (text) {
        // Undoes the wide form, so turning the device back restores the label and the link.
        text->setHidden(true);
        if (label) label->setHidden(false);
        if (learn) learn->setHidden(false);
    }
    if (UXButton* use = useCloudButton()) {
        use->layer()->setCornerRadius(8);
        // Without clipping, the square background images would cover the rounded corners.
        use->setClipsToBounds(true);
        Ref<UXColor> blue = UXColor::colorWithRed_green_blue_alpha(0, 122.0 / 255, 1, 1);
        use->setBackgroundImage_forState(imageWithColor(blue.get()), UXControlStateNormal);
        use->setBackgroundImage_forState(imageWithColor(blue->colorWithAlphaComponent(0.5).get()), UXControlStateHighlighted);
        use->setTitleColor_forState(use->tintColor()->colorWithAlphaComponent(0.25), UXControlStateHighlighted);
    }
    const bool landscape = size.width > size.height;
    const GFFloat longer = std::max(size.width, size.height);
    // The gaps depend on the longer side and the orientation. A 1024 x 768 pad in landscape gets
    // 19, 89 and 112. A phone whose longer side is 568 changes only `_cloudTop`, and other phones
    // keep the values the members already have.
    if (isPad()) {
        const bool large = longer >= 1366;
        _notNowTop = large ? 61 : (landscape ? 19 : 61);
        _notNowBottom = large ? (landscape ? 97 : 102.5) : (landscape ? 89 : 97);
        _cloudTop = large ? (landscape ? 228 : 382) : (landscape ? 112 : 228);
    } else if (longer == 568) {
        _cloudTop = landscape ? 10 : 60;
    }
    // A column: picture space, heading, description, then the buttons from the bottom up.
    const GFFloat width = std::min<GFFloat>(size.width - 40, 540), x = (size.width - width) / 2;
    GFFloat y = _cloudTop;
    // The comma makes the step part of the `if`: without a heading, the description moves up into
    // its place. With `_cloudTop` at 60, the heading is at 60, the description at 116 and the link
    // at 240.
    if (UXLabel* h = headingLabel()) h->setFrame({{x, y}, {width, 40}}), y += 56;
    if (label) label->setFrame({{x, y}, {width, 120}});
    if (text) text->setFrame({{x, y}, {width, 120}});
    if (learn) learn->setFrame({{x, y + 124}, {width, 30}});
    // From here `bottom` moves upwards. At height 768 with gaps 89 and 19 it starts at 679, "not
    // now" fills 635 to 679, and `bottom` becomes 616.
    GFFloat bottom = size.height - _notNowBottom;
    if (UXButton* n = notNowButton()) n->setFrame({{x, bottom - 44}, {width, 44}}), bottom -= 44 + _notNowTop;
    if (UXButton* use = useCloudButton()) use->setFrame({{x, bottom - 50}, {width, 50}});
    // Centred on the "use" button, whose place it takes: with `bottom` at 616 the button spans 566
    // to 616 and both centres lie at 591.
    if (UXActivityIndicatorView* p = progressIndicator()) p->setCenter({size.width / 2, bottom - 25});
}

// The address can be localized; the literal is the fallback for a missing key. Text that does not
// parse as a URL opens nothing.
void FLUbiquityWelcomeViewController::learnMore(OBObject*) {
    const std::string address = OBBundle::localizedStringForClass(obClassOf<FLUbiquityWelcomeViewController>(), 
        "Skyvault_Welcome_LearnMore_URL", "https://support.orivane.com/folians/skyvault-books", "");
    // The in-app browser is the system's: the address goes to the URL opener.
    if (Ref<OBURL> url = OBURL::URLWithString(address)) UXURLOpener::shared()->openURL(url.get());
}

bool FLUbiquityWelcomeViewController::textView_shouldInteractWithURL_inRange(OBObject*, OBObject*, OBValue) {
    learnMore(nullptr);
    // False keeps the text view from opening the link as well, since `learnMore` has already dealt
    // with it.
    return false;
}

// Checks eligibility before anything is agreed. The button is hidden for the duration, so a second
// tap cannot start another check.
void FLUbiquityWelcomeViewController::useSkyvault(OBObject*) {
    _hideUseSkyvaultButtonAndStartProgressIndicator();
    if (!_cloudEligibilityManager) return _showUseSkyvaultButtonAndStopProgressIndicator();
    Weak<FLUbiquityWelcomeViewController> weak(this);
    _cloudEligibilityManager->determineCloudEligibility([weak](int64_t status, bool largest, int64_t, int64_t bytesShort) {
        // The spinner and button helpers insist on the main thread, so the answer is handled there
        // whatever thread it arrives on.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, status, largest, bytesShort] {
            Ref<FLUbiquityWelcomeViewController> self = weak.lock();
            if (!self) return;
            // The spinner keeps running here, because the opt-in is still under way until
            // `finish`.
            if (status == FLUbiquityEligibilityStatusEligible) return self->_optIn();
            self->_showUseSkyvaultButtonAndStopProgressIndicator();
            // Asked before the status is examined further: without a connection the user is told
            // about that and not about storage.
            if (FLReachability::sharedReachabilityForInternetConnection()->currentReachabilityStatus() == 0) {
                log().info("showing internet alert due to no internet connectivity.");
                self->_showNoInternetAlertAndDismiss();
            } else if (status == FLUbiquityEligibilityStatusUnavailable) {
                log().error("showing internet alert due to EligibilityStatusUnavailable.");
                self->_showNoInternetAlertAndDismissWithServerUnreachableMessage(true);
            } else {
                // Reached with a connection and a status that is neither eligible nor unavailable.
                self->_showStorageAlert(largest, bytesShort);
            }
        });
    });
}

// The delegate decides when the opt-out is over and may first wait for the user to answer an
// alert; the screen ends only when it runs the completion. The weak capture keeps a completion
// stored there from holding this controller.
void FLUbiquityWelcomeViewController::notNow(OBObject*) {
    Weak<FLUbiquityWelcomeViewController> weak(this);
    if (auto d = _delegate.lock())
        d->ubiquityWelcome_optOutWithCompletion(this, [weak] {
            if (Ref<FLUbiquityWelcomeViewController> self = weak.lock()) self->finish();
        });
}

void FLUbiquityWelcomeViewController::_optIn() {
    Weak<FLUbiquityWelcomeViewController> weak(this);
    if (auto d = _delegate.lock())
        d->ubiquityWelcome_optInWithCompletion(this, [weak] {
            if (Ref<FLUbiquityWelcomeViewController> self = weak.lock()) self->finish();
        });
}

// Several paths lead here, such as a delegate's completion and the "OK" of the connection alert.
// The exchange empties `_completion` before the call, so the caller hears of the end at most once.
// Queuing it lets the alert handler or the delegate's own loop return first.
void FLUbiquityWelcomeViewController::finish() {
    Weak<FLUbiquityWelcomeViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLUbiquityWelcomeViewController> self = weak.lock();
        if (!self) return;
        if (Completion c = std::exchange(self->_completion, nullptr)) c();
    });
}

// Offers an upgrade, or storage management if no larger plan is left. The missing amount is put
// into the localized sentence: 5,000,000,000 bytes short reads "5 GB".
void FLUbiquityWelcomeViewController::_showStorageAlert(bool onLargestPlan, int64_t bytesShort) {
    const std::string amount = FLUbiquityWelcomeDecimalByteCount(bytesShort);
    log().info(onLargestPlan ? "user not cloud eligibile and on max storage plan." : "user not cloud eligibile and can upgrade.");
    const std::string format =
        localized(onLargestPlan ? "Skyvault_Need_Manage_Storage_Description" : "Skyvault_Need_Upgrade_Storage_Description");
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Skyvault_Need_More_Storage_Title"), obStringWithFormat(format, amount), UXAlertControllerStyleAlert);
    Weak<FLUbiquityWelcomeViewController> weak(this);
    Ref<UXAlertAction> go = UXAlertAction::actionWithTitle_style_handler(
        localized(onLargestPlan ? "Skyvault_Need_Manage_Storage" : "Skyvault_Need_Upgrade_Storage"), UXAlertActionStyleDefault,
        [weak, onLargestPlan](UXAlertAction*) {
            Ref<FLUbiquityWelcomeViewController> self = weak.lock();
            if (!self) return;
            // Leaves for the settings without setting the offer flag, so coming back does not
            // start a check; the user taps the button again.
            if (onLargestPlan) return FLCloudQuotaUIServices::sharedInstance()->goToSettingsManagePane();
            // Set before the flow starts, as `viewWillAppear:` relies on it to recognise the
            // return.
            self->_showingUpgradeFlow = true;
            self->offersManager()->beginFlowWithNavigationController_modally(static_cast<UXViewController*>(self->navigationController()), true);
        });
    Ref<UXAlertAction> cancel = UXAlertAction::actionWithTitle_style_handler(
        localized("Skyvault_Need_More_Storage_Cancel"), UXAlertActionStyleCancel, [weak](UXAlertAction*) {
            // The next appearance then counts as a first one again and checks nothing by itself.
            if (Ref<FLUbiquityWelcomeViewController> self = weak.lock()) self->_autoDetermine = false;
        });
    alert->addAction(go.get());
    alert->addAction(cancel.get());
    present(alert.get());
}

// Ends the welcome screen on "OK" without calling the delegate's opt-in or opt-out, so no choice
// is reported from here. An unreachable server gets the same title on all devices; a missing
// connection is worded for the kind of device.
void FLUbiquityWelcomeViewController::_showNoInternetAlertAndDismissWithServerUnreachableMessage(bool serverUnreachable) {
    std::string title;
    if (serverUnreachable) title = localized("STORE_CONNECTION_ERROR_PRODUCT");
    // No music-player devices here: "NO_INTERNET_PRODUCT_AUDET" has no device to name.
    else if (isPhone()) title = localized("NO_INTERNET_PRODUCT_PALMET");
    else title = localized("NO_INTERNET_PRODUCT_SLABET");
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        title,
        localized(serverUnreachable ? "Skyvault_Server_Unreachable_Description" : "Skyvault_Internet_Unreachable_Description"),
        UXAlertControllerStyleAlert);
    Weak<FLUbiquityWelcomeViewController> weak(this);
    Ref<UXAlertAction> ok = UXAlertAction::actionWithTitle_style_handler(
        localized("Skyvault_Internet_Unreachable_Description_Acknowledge"), UXAlertActionStyleDefault, [weak](UXAlertAction*) {
            if (Ref<FLUbiquityWelcomeViewController> self = weak.lock()) self->finish();
        });
    alert->addAction(ok.get());
    present(alert.get());
}

void FLUbiquityWelcomeViewController::present(UXAlertController* alert) {
    // Remembered so that `presentedAlert` can tell this controller's own alert from other
    // presented controllers.
    _alert = alert;
    presentViewController_animated_completion(alert, true);
}

UXAlertController* FLUbiquityWelcomeViewController::presentedAlert() const {
    // An alert that has been dismissed is still referenced by `_alert`, but no longer matches and
    // gives null.
    return presentedViewController() == _alert.get() ? _alert.get() : nullptr;
}

// Counterpart of `_showUseSkyvaultButtonAndStopProgressIndicator`. The two share one place in the
// layout, so one is hidden whenever the other shows.
void FLUbiquityWelcomeViewController::_hideUseSkyvaultButtonAndStartProgressIndicator() {
    requireMainThread("-[FLUbiquityWelcomeViewController _hideUseSkyvaultButtonAndStartProgressIndicator]");
    if (UXButton* b = useCloudButton()) b->setHidden(true);
    if (UXActivityIndicatorView* p = progressIndicator()) {
        p->setHidden(false);
        p->startAnimating();
    }
}

void FLUbiquityWelcomeViewController::_showUseSkyvaultButtonAndStopProgressIndicator() {
    requireMainThread("-[FLUbiquityWelcomeViewController _showUseSkyvaultButtonAndStopProgressIndicator]");
    if (UXActivityIndicatorView* p = progressIndicator()) {
        p->stopAnimating();
        p->setHidden(true);
    }
    if (UXButton* b = useCloudButton()) b->setHidden(false);
}

// Repeats the eligibility check after the upgrade offer, with no tap needed. Unlike `useSkyvault`,
// a user who still lacks space just gets the button back and not the storage alert again.
void FLUbiquityWelcomeViewController::_userHasTakenAnActionOnUsBefore() {
    requireMainThread("-[FLUbiquityWelcomeViewController _userHasTakenAnActionOnUsBefore]");
    _hideUseSkyvaultButtonAndStartProgressIndicator();
    if (!_cloudEligibilityManager) return;
    Weak<FLUbiquityWelcomeViewController> weak(this);
    _cloudEligibilityManager->determineCloudEligibility([weak](int64_t status, bool, int64_t, int64_t) {
        obDispatchAsync(obDispatchGetMainQueue(), [weak, status] {
            Ref<FLUbiquityWelcomeViewController> self = weak.lock();
            if (!self) return;
            switch (status) {
                case FLUbiquityEligibilityStatusUnavailable:
                    log().error("showing the internet alert due to EligibilityStatusUnavailable.");
                    return self->_showNoInternetAlertAndDismiss();
                case FLUbiquityEligibilityStatusNotEligible:
                    log().info("user is still not cloud eligible.");
                    return self->_showUseSkyvaultButtonAndStopProgressIndicator();
                case FLUbiquityEligibilityStatusEligible:
                    log().info("user is now cloud eligible.");
                    // The earlier tap on "use" still stands, so the opt-in goes ahead without
                    // another one.
                    return self->_optIn();
                default:
                    log().error("EligibilityStatusUnknown - no action taken");
            }
        });
    });
}

// Made on first use, so a user who is never offered an upgrade costs nothing. Being its delegate
// is what brings a cancelled offer back to `managerDidCancel`.
PSCloudStorageOffersManager* FLUbiquityWelcomeViewController::offersManager() {
    if (!_offersManager) {
        _offersManager = PSCloudStorageOffersManager::make();
        _offersManager->setDelegate(this);
    }
    return _offersManager.get();
}

// A cancelled offer is followed by the same check as a return through `viewWillAppear:`, which
// also brings the button back if the user is still not eligible.
void FLUbiquityWelcomeViewController::managerDidCancel(PSCloudStorageOffersManager*) { _userHasTakenAnActionOnUsBefore(); }

// Makes the class known to the runtime by name. The nib builder is registered under the same name
// the factory passes to `makeController`, so this has to run before the first welcome screen is
// made. The exposed action names are those wired in `buildInterface`; a change on one side needs
// the same change on the other.
void FLUbiquityWelcomeViewController::obRegister(OBRegistry& r) {
    using C = FLUbiquityWelcomeViewController;
    UXNib::registerBuilder_forNibName(std::string(FLUbiquityWelcomeViewControllerNibName), &C::buildInterface);
    r.def<C, UXViewController>("FLUbiquityWelcomeViewController")
        .adopts("PSCloudStorageOffersManagerDelegate")
        .ivar("headingLabel", &C::_headingLabel)
        .ivar("learnMoreButton", &C::_learnMoreButton)
        .ivar("descriptionLabel", &C::_descriptionLabel)
        .ivar("descriptionTextView", &C::_descriptionTextView)
        .ivar("useCloudButton", &C::_useCloudButton)
        .ivar("notNowButton", &C::_notNowButton)
        .ivar("progressIndicator", &C::_progressIndicator)
        .exposed("learnMore:", &C::learnMore)
        .exposed("useSkyvault:", &C::useSkyvault)
        .exposed("notNow:", &C::notNow)
        .exposed("textView:shouldInteractWithURL:inRange:", &C::textView_shouldInteractWithURL_inRange)
        .exposed("managerDidCancel:", &C::managerDidCancel)
        .exposed("shouldBePortraitOnly", &C::shouldBePortraitOnly)
        .exposed("preferredInterfaceOrientationForPresentation", &C::impl_preferredInterfaceOrientationForPresentation)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate);
}
