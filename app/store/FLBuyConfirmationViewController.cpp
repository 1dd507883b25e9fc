/*
 * Builds the buy sheet from a profile and a library asset, either of which may be null, and
 * reports the user's choice through a handler. The factory makes the sheet its own transitioning
 * delegate, so the presentation and animation objects are made here on request. Texts, cover and
 * button order are all settled once, when the view loads; later changes to the profile don't reach
 * the labels. A tap on either button uses up both handlers.
 */
#include "FLBuyConfirmationViewController.h"

#include "FLBuyConfirmationPresentationController.h"
#include "FLBuyConfirmationTransition.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/ui/UXImage.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXScreen.h"

#include <cstdio>

OB_REGISTERS(FLBuyConfirmationViewController);

namespace {

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLBuyConfirmationViewController>(), key); }

// The format's one "%@" filled with the text; a format without one gets the text after it.
std::string filled(const std::string& format, const std::string& text) {
    // Only the first "%@" is replaced. With "Buy for %@" it is found at 8, so "$4.99" goes in
    // there and the rest from 10 on, here nothing, follows. The price is joined in as plain text,
    // so a percent sign in it has no effect.
    const size_t at = format.find("%@");
    return at == std::string::npos ? format + " " + text : format.substr(0, at) + text + format.substr(at + 2);
}

// The direction is asked for by name; with no application, or one that doesn't answer, the
// interface counts as left to right. A value of 1 means right to left.
bool applicationIsRightToLeft() {
    UXApplication* application = UXApplication::sharedApplication();
    const OBSel sel = obSel("userInterfaceLayoutDirection");
    return application && obRespondsToSelector(application, sel) && obSendBoxed(application, sel).longLongValue() == 1;
}

}  // namespace

Ref<FLBuyConfirmationViewController> FLBuyConfirmationViewController::buyConfirmControllerWithAsset_profile(FLLibraryAsset* asset,
                                                                                                           OBObject* profile) {
    Ref<FLBuyConfirmationViewController> sheet = makeController<FLBuyConfirmationViewController>();
    // The custom style goes with the delegate set next: together they bring in the sheet's own
    // presentation controller.
    sheet->setModalPresentationStyle(UXModalPresentationStyleCustom);
    sheet->setTransitioningDelegate(sheet.get());
    // Asset and profile must be in place before the view loads, since viewDidLoad reads both and
    // nothing reads them again for the labels.
    sheet->_asset = asset;
    sheet->_profile = profile;
    return sheet;
}

// Reads one text of the profile by selector. No profile, no such method or an answer that isn't a
// string all give an empty string, which callers take as "not supplied": the title and author then
// fall back to the asset, and the price line to the free text.
std::string FLBuyConfirmationViewController::profileText(const char* selector) const {
    const OBSel sel = obSel(selector);
    if (!_profile || !obRespondsToSelector(_profile.get(), sel)) return {};
    const OBValue value = obSendBoxed(_profile.get(), sel);
    return value.isString() ? value.string() : std::string();
}

std::string FLBuyConfirmationViewController::confirmationTitleForPriceString(const std::string& price) {
    return price.empty() ? localized("Purchase_Download_For_Free") : filled(localized("Purchase_Buy_For_Format"), price);
}

// Each dimension is settled by itself; 0 means no preference and takes all the room. The 20 points
// come off the whole width and height, so a centred sheet at full size keeps 10 on each side. In
// 320 by 480 the limit is 300 by 460: a preferred 250 by 500 becomes 250 by 460.
GFSize FLBuyConfirmationViewController::sheetSizeForPreferredSize_inContainerSize(GFSize preferred, GFSize container) {
    const GFFloat width = container.width - 20, height = container.height - 20;
    return {preferred.width == 0 || preferred.width > width ? width : preferred.width,
            preferred.height == 0 || preferred.height > height ? height : preferred.height};
}

void FLBuyConfirmationViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    const GFRect bounds = view()->bounds();
    _coverImageView = UXImageView::make({{20, 20}, {92, 130}});
    _bookTitleLabel = UXLabel::make({{124, 20}, {bounds.size.width - 144, 44}});
    _bookAuthorLabel = UXLabel::make({{124, 68}, {bounds.size.width - 144, 22}});
    _confirmationTitleLabel = UXLabel::make({{20, 160}, {bounds.size.width - 40, 22}});
    _leftButton = UXButton::buttonWithType(UXButtonTypeSystem);
    _rightButton = UXButton::buttonWithType(UXButtonTypeSystem);
    for (UXView* v : std::initializer_list<UXView*>{_coverImageView.get(), _bookTitleLabel.get(), _bookAuthorLabel.get(),
                                                    _confirmationTitleLabel.get(), _leftButton.get(), _rightButton.get()})
        view()->addSubview(v);

    _confirmationTitleLabel->setText(confirmationTitleForPriceString(profileText("priceString")));
    const std::string title = profileText("title"), author = profileText("author");
    // Title and author fall back separately, so a profile with only a title still shows the
    // library's author.
    _bookTitleLabel->setText(!title.empty() || !_asset ? title : _asset->title());
    _bookAuthorLabel->setText(!author.empty() || !_asset ? author : _asset->author());
    showCover();
    _configureButtons(applicationIsRightToLeft());
    UXScreen* screen = UXScreen::mainScreen();
    // Without a screen the scale is 0, which gives a thickness of 1.
    _hairline = hairlineThicknessForScale(screen ? screen->scale() : 0);
    // This replaces a preferred size set before the view loaded; a caller wanting another size
    // must set it afterwards. The presentation controller reads it at each layout.
    setPreferredContentSize(bounds.size);
}

// The cover cache's cover of the book at the sheet's size (large-cover options), as far as it has one now.
void FLBuyConfirmationViewController::showCover() {
    if (!_asset) return;
    constexpr uint64_t kCoverOptions = 0x400;
    // The cover asked for is 184 by 260, twice the image view's 92 by 130 each way. Without a
    // source or a cover the image view is left as it is.
    Ref<BCBookCoverSource> source =
        coverSourceForBook_size_options_identifier(BCCoverCache::sharedInstance(), _asset.get(), coverSize(), kCoverOptions, std::string());
    int32_t state = 0;
    if (Ref<GFImage> cover = source ? source->coverImageState_flags(&state, 1) : nullptr)
        _coverImageView->setImage(UXImage::imageWithGFImage(cover));
}

Ref<UXPresentationController>
FLBuyConfirmationViewController::presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
    UXViewController* presented, UXViewController* presenting, UXViewController*) {
    // Another controller that uses this sheet as its delegate gets null and so none of the sheet's
    // presentation.
    if (presented != this) return nullptr;
    return FLBuyConfirmationPresentationController::makeWithPresentedViewController_presentingViewController(presented, presenting);
}

Ref<OBObject> FLBuyConfirmationViewController::animationControllerForPresentedController_presentingController_sourceController(
    UXViewController* presented, UXViewController*, UXViewController*) {
    return presented == this ? Ref<OBObject>(FLBuyConfirmationTransition::initForPresenting(true)) : nullptr;
}

Ref<OBObject> FLBuyConfirmationViewController::animationControllerForDismissedController(UXViewController* dismissed) {
    return dismissed == this ? Ref<OBObject>(FLBuyConfirmationTransition::initForPresenting(false)) : nullptr;
}

// Cancel takes the left button and confirm the right, or the reverse from right to left. The
// titles, fonts and actions follow the role and not the side, so callers must not take the left
// button for cancel.
void FLBuyConfirmationViewController::_configureButtons(bool rightToLeft) {
    UXButton* cancel = rightToLeft ? _rightButton.get() : _leftButton.get();
    UXButton* confirm = rightToLeft ? _leftButton.get() : _rightButton.get();
    for (UXButton* button : {cancel, confirm}) button->setTitleColor_forState(view()->tintColor(), UXControlStateNormal);
    cancel->titleLabel()->setFont(UXFont::preferredFontForTextStyle(UXFontTextStyleBody));
    cancel->setTitle_forState(localized("Cancel"), UXControlStateNormal);
    cancel->addTarget_action_forControlEvents(this, obSel("_cancelButtonTapped:"), UXControlEventTouchUpInside);
    confirm->titleLabel()->setFont(UXFont::preferredFontForTextStyle(UXFontTextStyleHeadline));
    // The confirm title is the profile's own wording. The selector is checked before it is sent
    // because the profile is only known as a plain object.
    const OBSel action = obSel("actionTextWithType:");
    const OBValue text = _profile && obRespondsToSelector(_profile.get(), action) ? obSendBoxed(_profile.get(), action, OBArray{OBValue(int64_t(1))})
                                                                                   : OBValue();
    confirm->setTitle_forState(text.stringValue(), UXControlStateNormal);
    confirm->addTarget_action_forControlEvents(this, obSel("_confirmationButtonTapped:"), UXControlEventTouchUpInside);
}

void FLBuyConfirmationViewController::_cancelButtonTapped(OBObject*) {
    // The handler is moved out and both members are emptied before it runs. A second tap, even one
    // from inside the handler, then finds nothing to call. The explicit nullptr is needed because
    // a moved-from std::function isn't sure to be empty. The sheet's members aren't touched after
    // the call.
    FLBuyConfirmationHandler handler = std::move(_cancelHandler);
    _cancelHandler = nullptr;
    _confirmationHandler = nullptr;
    if (handler) handler();
}

void FLBuyConfirmationViewController::_confirmationButtonTapped(OBObject*) {
    // Same order as for cancel: once confirmed, the cancel handler is gone as well.
    FLBuyConfirmationHandler handler = std::move(_confirmationHandler);
    _cancelHandler = nullptr;
    _confirmationHandler = nullptr;
    if (handler) handler();
}

void FLBuyConfirmationViewController::obRegister(OBRegistry& r) {
    using C = FLBuyConfirmationViewController;
    // The two button selectors here must match the names _configureButtons gives as actions, as
    // taps find the methods by name.
    r.def<FLBuyConfirmationViewController, UXViewController>("FLBuyConfirmationViewController")
        .adopts("UXViewControllerTransitioningDelegate")
        .exposed("presentationControllerForPresentedViewController:presentingViewController:sourceViewController:",
                 &C::presentationControllerForPresentedViewController_presentingViewController_sourceViewController)
        .exposed("animationControllerForPresentedController:presentingController:sourceController:",
                 &C::animationControllerForPresentedController_presentingController_sourceController)
        .exposed("animationControllerForDismissedController:", &C::animationControllerForDismissedController)
        .dispatched("viewDidLoad", &FLBuyConfirmationViewController::impl_viewDidLoad)
        .exposed("_cancelButtonTapped:", &FLBuyConfirmationViewController::_cancelButtonTapped)
        .exposed("_confirmationButtonTapped:", &FLBuyConfirmationViewController::_confirmationButtonTapped);
}
