/*
 * Builds and lays out the upload error header in a taller form with an upgrade button and a
 * shorter one without. The form is fixed at creation, and from then on the presence of the button
 * tells layout and theming which one they have. The message and the button's title are not set
 * here, so they have to be in place through the accessors before layoutForWidth measures them. A
 * tap on the button travels through the registered selector to the weakly held delegate.
 */
#include "FLUploadErrorHeaderView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXVisualEffectView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(FLUploadErrorHeaderView);

namespace {
constexpr GFFloat kMargin = 12;
constexpr GFFloat kButtonHeight = 30;
constexpr GFFloat kNetworkHeight = 44, kStorageHeight = 88;
}  // namespace

Ref<FLUploadErrorHeaderView> FLUploadErrorHeaderView::makeForErrorType(FLUploadErrorType type) {
    // Any type other than storage full gets the network form, FLUploadErrorNone included.
    const bool storage = type == FLUploadErrorStorageFull;
    Ref<FLUploadErrorHeaderView> header = makeWithFrame<FLUploadErrorHeaderView>({{0, 0}, {320, storage ? kStorageHeight : kNetworkHeight}});
    // Kept apart from the frame because layoutForWidth overwrites the frame. Taking the minimum
    // from there later would stop the header from shrinking again after a long message.
    header->_minimumHeight = header->frame().size.height;
    header->_visualEffectView = UXVisualEffectView::makeWithEffect(UXBlurEffect::effectWithStyle(UXBlurEffectStyleExtraLight).get());
    // The effect view is added first so that it lies behind the label, the button and the
    // underline.
    header->addSubview(header->_visualEffectView.get());
    header->_errorLabel = UXLabel::make();
    header->_errorLabel->setNumberOfLines(0);
    header->_errorLabel->setFont(UXFont::systemFontOfSize(14));
    header->_errorLabel->setTextAlignment(UXTextAlignmentCenter);
    header->addSubview(header->_errorLabel.get());
    if (storage) {
        header->_upgradeButton = UXButton::buttonWithType(UXButtonTypeSystem);
        header->_upgradeButton->layer()->setBorderWidth(1);
        header->_upgradeButton->layer()->setCornerRadius(4);
        header->_upgradeButton->layer()->setBorderColor(header->tintColor() ? header->tintColor()->gfColor() : nullptr);
        // The selector must be the one registered in obRegister, since the tap is delivered by
        // name.
        header->_upgradeButton->addTarget_action_forControlEvents(header.get(), obSel("upgradeButtonTouched:"), UXControlEventTouchUpInside);
        header->addSubview(header->_upgradeButton.get());
    }
    header->_underlineView = UXView::make();
    header->addSubview(header->_underlineView.get());
    return header;
}

GFFloat FLUploadErrorHeaderView::layoutForWidth(GFFloat width) {
    // Clamped at 0, so a width under 24 does not give a negative text width.
    const GFFloat textWidth = std::max<GFFloat>(0, width - 2 * kMargin);
    const GFSize text = _errorLabel->sizeThatFits({textWidth, 10000});
    _errorLabel->setFrame({{kMargin, kMargin}, {textWidth, text.height}});
    // For a text 34 high this is 12 + 34 + 12 = 58, which is the height of the network form. In
    // the storage form the button starts at 58 and the total becomes 58 + 30 + 12 = 100. A text 17
    // high gives 41 and 83, so the minimums of 44 and 88 win.
    GFFloat bottom = kMargin + text.height + kMargin;
    if (_upgradeButton) {
        _upgradeButton->sizeToFit();
        // The button gets a margin of padding on both sides of its fitted size but never grows
        // wider than the text column.
        const GFFloat buttonWidth = std::min(textWidth, _upgradeButton->frame().size.width + 2 * kMargin);
        _upgradeButton->setFrame({{(width - buttonWidth) / 2, bottom}, {buttonWidth, kButtonHeight}});
        bottom += kButtonHeight + kMargin;
    }
    const GFFloat height = std::max(_minimumHeight, bottom);
    // One device pixel of underline.
    const GFFloat scale = UXScreen::mainScreen()->scale();
    // At scale 2 the line is half a point high. A scale of 0 falls back to 1 to avoid dividing by
    // zero.
    const GFFloat pixel = 1 / (scale > 0 ? scale : 1);
    setFrame({frame().origin, {width, height}});
    _visualEffectView->setFrame({{0, 0}, {width, height}});
    _underlineView->setFrame({{0, height - pixel}, {width, pixel}});
    return height;
}

// A null theme leaves the current colours alone, and a theme without a tint leaves the button's
// border as it was.
void FLUploadErrorHeaderView::applyTheme(VXTheme* theme) {
    if (!theme) return;
    _visualEffectView->setEffect(UXBlurEffect::effectWithStyle(theme->isNight() ? UXBlurEffectStyleDark : UXBlurEffectStyleExtraLight).get());
    _errorLabel->setTextColor(theme->contentTextColor());
    _underlineView->setBackgroundColor(theme->dividerColor());
    if (_upgradeButton && theme->tintColor()) _upgradeButton->layer()->setBorderColor(theme->tintColor()->gfColor());
}

void FLUploadErrorHeaderView::upgradeButtonTouched(OBObject*) {
    static const OBSel pressed = obSel("uploadErrorHeaderViewUpgradeButtonPressed:");
    // The lock holds the delegate for the length of the call. The method is optional, so a
    // delegate that does not respond, or one already gone, makes the tap do nothing.
    if (auto delegate = _delegate.lock(); delegate && _delegate.respondsToSelector(pressed))
        delegate->uploadErrorHeaderViewUpgradeButtonPressed(this);
}

void FLUploadErrorHeaderView::obRegister(OBRegistry& r) {
    using C = FLUploadErrorHeaderView;
    r.protocol("FLUploadErrorHeaderViewDelegate").optional<void(OBObject*)>("uploadErrorHeaderViewUpgradeButtonPressed:");
    r.def<C, UXView>("FLUploadErrorHeaderView")
        .ivar("upgradeButton", &C::_upgradeButton)
        .ivar("errorLabel", &C::_errorLabel)
        .ivar("visualEffectView", &C::_visualEffectView)
        .ivar("underlineView", &C::_underlineView)
        .exposed("upgradeButtonTouched:", &C::upgradeButtonTouched);
}
