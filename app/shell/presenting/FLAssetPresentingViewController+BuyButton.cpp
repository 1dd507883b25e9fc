// The buy button a sample's reader shows in its bar: a green outlined price that turns into a progress ring
// while the bought book downloads. The product profile is fetched once, with the first request for the button.
#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/mediacore/views/UXImage+VXOutline.h"
#include "app/mediacore/views/VXButtonAndRadialProgress.h"
#include "app/mediacore/views/VXRadialProgressButton.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by the title and the outline of the highlighted and disabled states, so that both fade
// alike.
constexpr GFFloat kFaintAlpha = 0.25;

// The components are scaled from 0 to 255 down to 0 to 1: 171 becomes about 0.67.
Ref<UXColor> buyColor() { return UXColor::colorWithRed_green_blue_alpha(25.0 / 255, 171.0 / 255, 32.0 / 255, 1); }

// The profile the store gave, or the reason there is none.
std::pair<Ref<OBObject>, Ref<OBError>> profileResult(const std::string& storeID, const DXUserPublishing::Profiles& profiles, Ref<OBError> storeError) {
    // fetchSampleProfile asks for a single identifier, so the last entry is the one wanted. An
    // empty answer has no last entry and must be caught before rbegin is read.
    Ref<DXUserPublishingProductProfile> profile = profiles.empty() ? nullptr : profiles.rbegin()->second;
    // A profile without buy parameters counts as none. Exactly one half of the returned pair is
    // set, and a store error goes before the container's own error, which is left for a lookup
    // that worked but brought nothing to buy.
    if (profile && !profile->buyParameters().empty()) return {Ref<OBObject>(profile), nullptr};
    if (storeError) return {nullptr, storeError};
    return {nullptr, OBError::make(std::string(FLAssetPresentingViewController::kErrorDomain), FLAssetPresentingViewController::kNoBuyParametersError,
                                   OBDictionary{{"storeID", OBValue(storeID)}})};
}

}  // namespace

// Half of what is missing to the minimum width goes on each side, rounded, but at least the
// minimum inset. With a minimum of 54 and an inset of 5, a width of 43 lacks 11, half is 5.5 and
// the inset 6; a width of 100 lacks nothing and gets 5.
GFFloat FLAssetPresentingViewController::buyButtonSideInsetForFittedWidth(GFFloat fittedWidth) {
    const float spare = float((std::max(fittedWidth, kBuyButtonMinimumWidth) - fittedWidth) * 0.5);
    return std::max<GFFloat>(kBuyButtonMinimumInset, std::round(spare));
}

// The button is found by its tag inside the item's holder and not kept in a field of its own. The
// result is null until the item exists, so callers have to check it.
VXButtonAndRadialProgress* FLAssetPresentingViewController::buyButton() const {
    UXView* holder = _buyButtonItem ? _buyButtonItem->customView() : nullptr;
    return holder ? dynamic_cast<VXButtonAndRadialProgress*>(holder->viewWithTag(kBuyButtonTag)) : nullptr;
}

// The first accepted identifier wins: once the item exists, later requests get the same item and
// their identifier is ignored, so there is no second fetch. The conditions are checked before
// that, so a request that fails them gets null even when an item exists.
Ref<OBObject> FLAssetPresentingViewController::assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(OBObject*, bool isSample, bool isPreorder,
                                                                                                        const std::string& storeID) {
    // A store identifier is a decimal number of at most 20 digits: nothing else is looked up.
    if (!isSample || isPreorder || !DXUserPublishing::isStoreIdentifier(storeID)) return nullptr;
    if (_buyButtonItem) return Ref<OBObject>(_buyButtonItem);
    Ref<VXButtonAndRadialProgress> button = makeBuyButton();
    // Mode 0 shows neither the price nor the ring. The button stays that way until the profile has
    // come.
    button->setModeState(0);
    button->addTarget_action_forControlEvents(this, OB_SEL("requestToBuy:"), UXControlEventTouchUpInside);
    Ref<UXView> holder = UXView::make({{0, 0}, {0, 0}});
    holder->addSubview(button.get());
    // The item has to be set before resizeBuyButton, which finds the button through it and would
    // otherwise return without doing anything. The holder starts empty and gets its size there.
    _buyButtonItem = UXBarButtonItem::makeWithCustomView(holder);
    resizeBuyButton();
    // fetchSampleProfile copies this field for its request and its error, so it must be set first.
    _storeID = storeID;
    fetchSampleProfile();
    return Ref<OBObject>(_buyButtonItem);
}

Ref<VXButtonAndRadialProgress> FLAssetPresentingViewController::makeBuyButton() {
    const Ref<UXColor> color = buyColor();
    const Ref<UXColor> faint = color->colorWithAlphaComponent(kFaintAlpha);
    Ref<VXButtonAndRadialProgress> button = UXView::makeWithFrame<VXButtonAndRadialProgress>({{0, 0}, {kBuyButtonMinimumWidth, kBuyButtonHeight}});
    button->setTitleColor_forState(color, UXControlStateNormal);
    button->setTitleColor_forState(faint, UXControlStateHighlighted);
    button->setTitleColor_forState(faint, UXControlStateDisabled);
    button->setBackgroundImage_forState(vxRoundedOutlineImage(color), UXControlStateNormal);
    const Ref<UXImage> faintOutline = vxRoundedOutlineImage(color, kFaintAlpha);
    button->setBackgroundImage_forState(faintOutline, UXControlStateHighlighted);
    button->setBackgroundImage_forState(faintOutline, UXControlStateDisabled);
    if (UXLabel* label = button->titleLabel()) label->setFont(UXFont::systemFontOfSize(14));
    // Without this tag buyButton() finds nothing, and pricing, resizing and progress would
    // silently do nothing.
    button->setTag(kBuyButtonTag);
    return button;
}

void FLAssetPresentingViewController::resizeBuyButton() {
    VXButtonAndRadialProgress* button = buyButton();
    if (!button) return;
    // The insets of the last pass are cleared before measuring. Otherwise the fitted width would
    // include them and the button would grow with each call.
    button->setContentEdgeInsets({0, 0, 0, 0});
    button->sizeToFit();
    const GFFloat w = button->bounds().size.width;
    const GFFloat f = buyButtonSideInsetForFittedWidth(w);
    button->setContentEdgeInsets({0, f, 0, f});
    // A fitted width of 30 gets 12 on each side and makes 54; one of 100 gets 5 on each side and
    // makes 110.
    const GFSize size{w + 2 * f, kBuyButtonHeight};
    button->setFrame({{0, 0}, size});
    // The holder keeps its origin and takes the button's size, so the bar item's view is as large
    // as what it shows.
    UXView* holder = button->superview();
    holder->setFrame({holder->frame().origin, size});
}

// The answer comes later, perhaps after the container is gone. The callback therefore holds a weak
// reference and its own copy of the identifier, and touches the container just on the main queue.
void FLAssetPresentingViewController::fetchSampleProfile() {
    Weak<FLAssetPresentingViewController> weak(this);
    const std::string storeID = _storeID;
    DXUserPublishing::sharedInstance()->productProfilesForStoreIDs_completion(
        {storeID}, [weak, storeID](std::optional<DXUserPublishing::Profiles> profiles) {
            // The publishing service reports a failed lookup as no answer at all.
            Ref<OBError> storeError = profiles ? nullptr : OBError::make(std::string(DXUserPublishingErrorDomain), DXUserPublishingErrorUnknownProduct,
                                                                        "The store lookup failed.");
            auto [profile, error] = profileResult(storeID, profiles.value_or(DXUserPublishing::Profiles{}), storeError);
            // The pricing below must run on the main thread. The captured references keep the
            // profile and the error alive until then.
            obDispatchAsync(obDispatchGetMainQueue(), [weak, profile, error] {
                Ref<FLAssetPresentingViewController> self = weak.lock();
                if (!self) return;
                // The future is resolved before the pricing, which reads the profile back from it.
                // A failed lookup also resolves it, with an empty value and the error.
                self->_sampleProfileFuture->set_error(OBValue(profile), error.get());
                self->configureBuyButtonForPricing();
            });
        });
}

void FLAssetPresentingViewController::configureBuyButtonForPricing() {
    if (!OBThread::isMainThread())
        VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[FLAssetPresentingViewController configureBuyButtonForPricing]", "FLAssetPresentingViewController", __LINE__,
            "this operation must only be performed on the main thread");
    VXButtonAndRadialProgress* button = buyButton();
    if (!button) return;
    // The future holds a plain object, so the profile is asked by selector. Without a profile, or
    // one that does not answer, the title is empty and the mode stays 0.
    Ref<OBObject> profile = _sampleProfileFuture->value().object();
    static const OBSel action = obSel("actionTextWithType:"), parameters = obSel("buyParameters");
    const std::string title = profile && obRespondsToSelector(profile.get(), action)
                                  ? obSendBoxed(profile.get(), action, {OBValue(int64_t(0))}).stringValue()
                                  : std::string();
    button->setTitle_forState(title, UXControlStateNormal);
    // The width depends on the title, so measuring comes after setting it.
    resizeBuyButton();
    const bool priced = profile && obRespondsToSelector(profile.get(), parameters) && !obSendBoxed(profile.get(), parameters).stringValue().empty();
    // Mode 0 hides the button, 1 shows the price ready to tap, and 3 shows it disabled for a
    // managed account. Mode 2, the ring, is set when a download status arrives.
    button->setModeState(!priced ? 0 : BCUserAccount::isPrimaryAccountManagedOrivaneID() ? 3 : 1);
}

// This looks in the item it is given, not in the container's own one. An item of another type or
// without a custom view gives null.
Ref<OBObject> FLAssetPresentingViewController::assetViewController_buyButtonFromBarButtonItem(OBObject*, OBObject* item) {
    auto* barItem = dynamic_cast<UXBarButtonItem*>(item);
    UXView* holder = barItem ? barItem->customView() : nullptr;
    return holder ? Ref<OBObject>(holder->viewWithTag(kBuyButtonTag)) : nullptr;
}

// This moves the ring's value and leaves the mode alone, so it does not by itself make the ring
// visible.
void FLAssetPresentingViewController::setBuyButtonProgress(double progress) {
    if (VXButtonAndRadialProgress* button = buyButton()) button->setProgress(float(progress));
}

// The bought book's download shows on the button as a ring.
void FLAssetPresentingViewController::libraryDownloadStatusChanged(OBNotification* note) {
    const OBValue* list = note ? note->userInfo().find(FLLibraryDownloadStatusKey) : nullptr;
    if (!list || !list->isArray() || list->array().empty()) return;
    Weak<FLAssetPresentingViewController> weak(this);
    // The list is copied because the notification need not outlive this call, while the block runs
    // later on the main queue.
    OBArray statuses = list->array();
    obDispatchAsync(obDispatchGetMainQueue(), [weak, statuses] {
        Ref<FLAssetPresentingViewController> self = weak.lock();
        VXButtonAndRadialProgress* button = self ? self->buyButton() : nullptr;
        if (!button) return;
        for (const OBValue& v : statuses) {
            Ref<FLLibraryDownloadStatus> status = v.objectAs<FLLibraryDownloadStatus>();
            // Statuses of other books are passed over. If the list holds several for this book,
            // the last one decides the progress.
            if (!status || status->assetID() != self->_assetID) continue;
            button->setDisableInteraction(true);
            button->setModeState(2);
            button->setProgress(float(status->progressValue()));
        }
    });
}

// The target, selector and event must match those given when the item was made, or the action
// would stay registered. The item itself is kept.
void FLAssetPresentingViewController::forgetBuyButton() {
    if (VXButtonAndRadialProgress* button = buyButton()) button->removeTarget_action_forControlEvents(this, OB_SEL("requestToBuy:"), UXControlEventTouchUpInside);
}
