/*
 * Builds a table row with an image button and a checked state, which shows as an accessory
 * checkmark, as the button's selected image, or both. Initialization creates the button, and only
 * a left-hand box then gets drawn images. A tap flips the state through setChecked: and afterwards
 * reports to the target or the application. Layout runs the base class first and then places the
 * button and label itself.
 */
#include "RVDCheckableTableViewCell.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"

OB_REGISTERS(RVDCheckableTableViewCell);

namespace {
constexpr GFFloat kImageSide = 44;
constexpr GFFloat kBoxSide = 22;

// The check box a left-hand box draws when it was given no images: a grey outline, ticked when checked.
Ref<UXImage> drawnCheckbox(bool ticked) {
    UXGraphicsBeginImageContextWithOptions({kBoxSide, kBoxSide}, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        c->setStrokeColor(UXColor::colorWithWhite_alpha(0.6, 1)->gfColor());
        c->setLineWidth(1.5);
        c->strokeRect({{1.5, 1.5}, {kBoxSide - 3, kBoxSide - 3}});
        if (ticked) {
            c->setStrokeColor(UXColor::colorWithWhite_alpha(0.2, 1)->gfColor());
            c->setLineWidth(2.5);
            c->beginPath();
            c->moveToPoint(6, 11);
            c->addLineToPoint(10, 15.5);
            c->addLineToPoint(16.5, 6.5);
            c->strokePath();
        }
    }
    // The image has to be taken before the context is ended, as it is read from the current one.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}
}  // namespace

Ref<RVDCheckableTableViewCell> RVDCheckableTableViewCell::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<RVDCheckableTableViewCell> cell = adopt(new RVDCheckableTableViewCell());
    // This path leaves _checkboxOnRight at its default of true and draws no box, so the button
    // stays without a picture until setImage:forState: supplies one.
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(reuseIdentifier));
    return cell;
}

Ref<RVDCheckableTableViewCell> RVDCheckableTableViewCell::makeWithReuseIdentifier_showsCheckboxOnRight(std::string reuseIdentifier,
                                                                                                      bool onRight) {
    Ref<RVDCheckableTableViewCell> cell = adopt(new RVDCheckableTableViewCell());
    obSend<void>(cell.get(), obSel("initWithReuseIdentifier:showsCheckboxOnRight:"), reuseIdentifier, onRight);
    return cell;
}

RVDCheckableTableViewCell::~RVDCheckableTableViewCell() = default;

void RVDCheckableTableViewCell::impl_initWithReuseIdentifier_showsCheckboxOnRight(const std::string& reuseIdentifier, bool onRight) {
    _checkboxOnRight = onRight;
    initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, reuseIdentifier);
    // The drawn box comes after the base initializer because impl_initWithStyle creates the
    // button. With the box on the right, the button is left for the row's own picture.
    if (onRight || !mImageButton) return;
    mImageButton->setImage_forState(drawnCheckbox(false), UXControlStateNormal);
    mImageButton->setImage_forState(drawnCheckbox(true), UXControlStateSelected);
}

void RVDCheckableTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    mImageButton = UXButton::buttonWithType(UXButtonTypeCustom);
    // The cell is the button's target, so a tap arrives at imageButtonTapped before anything is
    // sent to the row's own target.
    mImageButton->addTarget_action_forControlEvents(this, obSel("p_imageButtonTapped:"), UXControlEventTouchUpInside);
    contentView()->addSubview(mImageButton.get());
}

void RVDCheckableTableViewCell::setChecked(bool on) {
    static const OBSel sel = obSel("setChecked:");
    obSend<void>(this, sel, on);
}

void RVDCheckableTableViewCell::impl_setChecked(bool on) {
    _checked = on;
    // With the box on the left the accessory is not touched, so a detail button set there
    // survives. The button's selected state changes in both layouts and brings up the ticked image
    // on the left.
    if (_checkboxOnRight) setAccessoryType(on ? UXTableViewCellAccessoryCheckmark : UXTableViewCellAccessoryNone);
    if (mImageButton) mImageButton->setSelected(on);
}

void RVDCheckableTableViewCell::setImage_forState(Ref<UXImage> image, uint64_t state) {
    static const OBSel sel = obSel("setImage:forState:");
    // The image travels as a plain object pointer, matching the signature of the function
    // registered for this selector.
    obSend<void>(this, sel, static_cast<OBObject*>(image.get()), state);
}

void RVDCheckableTableViewCell::impl_setImage_forState(Ref<UXImage> image, uint64_t state) {
    if (mImageButton) mImageButton->setImage_forState(std::move(image), state);
    setNeedsLayout();
}

void RVDCheckableTableViewCell::setTarget_action(OBObject* target, OBSel action) {
    _target = Weak<OBObject>(target);
    _action = action;
}

void RVDCheckableTableViewCell::impl_layoutSubviews() {
    // The base layout goes first, since the frames set below replace those it gave the label.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("layoutSubviews"));
    if (!mImageButton) return;
    const GFRect content = contentView()->bounds();
    // The button is a square of at most 44, centred vertically. A content height of 60 gives side
    // 44 at y 8; a height of 30 gives side 30 at y 0.
    const GFFloat side = std::min(kImageSide, content.size.height);
    mImageButton->setFrame({{margin, (content.size.height - side) / 2}, {side, side}});
    if (UXLabel* label = textLabel()) {
        const GFFloat x = margin + side + margin / 2;
        // The label takes what is left up to the right margin. In a very narrow row that would be
        // negative, so the width stops at 0.
        label->setFrame({{x, 0}, {std::max<GFFloat>(0, content.size.width - x - margin), content.size.height}});
    }
}

void RVDCheckableTableViewCell::imageButtonTapped(OBObject*) {
    // Toggled before the action is sent, so a receiver that reads checked() sees the new value. A
    // row without an action still toggles.
    setChecked(!_checked);
    if (_action.name().empty()) return;
    Ref<OBObject> target = _target.lock();
    // The action's sender is the cell, not the button. If the target is gone or does not respond
    // to the action, the application gets it with a null target.
    if (target && obRespondsToSelector(target.get(), _action)) obSend<void>(target.get(), _action, static_cast<OBObject*>(this));
    else if (UXApplication* app = UXApplication::sharedApplication()) app->sendAction_to_from_forEvent(_action, nullptr, this, nullptr);
}

void RVDCheckableTableViewCell::obRegister(OBRegistry& r) {
    r.def<RVDCheckableTableViewCell, UXTableViewCell>("RVDCheckableTableViewCell")
        .factory([] { return Ref<OBObject>(RVDCheckableTableViewCell::makeWithReuseIdentifier({})); })
        .ivar("mImageButton", &RVDCheckableTableViewCell::mImageButton)
        .exposed("checked", &RVDCheckableTableViewCell::checked)
        .dispatched("setChecked:", &RVDCheckableTableViewCell::impl_setChecked)
        .function("setImage:forState:", +[](OBObject* self, OBSel, OBObject* image, uint64_t state) {
            // Turns the plain object back into an image; anything that is not a UXImage becomes
            // null.
            static_cast<RVDCheckableTableViewCell*>(self)->impl_setImage_forState(Ref<UXImage>(dynamic_cast<UXImage*>(image)), state);
        })
        .exposed("p_imageButtonTapped:", &RVDCheckableTableViewCell::imageButtonTapped)
        .dispatched("initWithStyle:reuseIdentifier:", &RVDCheckableTableViewCell::impl_initWithStyle)
        .dispatched("initWithReuseIdentifier:showsCheckboxOnRight:", &RVDCheckableTableViewCell::impl_initWithReuseIdentifier_showsCheckboxOnRight)
        .dispatched("layoutSubviews", &RVDCheckableTableViewCell::impl_layoutSubviews);
}
