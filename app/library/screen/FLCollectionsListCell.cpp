/*
 * Lays out a list row whose label can make room for a plus picture or give way to a name field.
 * The base cell's layout runs first, and the label frame it leaves is the starting point for
 * placing the picture. The field is put into the content view from outside and found by its tag,
 * so the cell keeps no reference to it. Reuse takes both extras away.
 */
#include "FLCollectionsListCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(FLCollectionsListCell);

namespace {
constexpr GFFloat kFieldInset = 15;
constexpr GFFloat kPlusTop = 14;
constexpr GFFloat kPlusGap = 10;
}  // namespace

Ref<FLCollectionsListCell> FLCollectionsListCell::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<FLCollectionsListCell> cell = adopt(new FLCollectionsListCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(reuseIdentifier));
    return cell;
}

FLCollectionsListCell::~FLCollectionsListCell() = default;

UXTextField* FLCollectionsListCell::textField() const {
    // Null when no view carries the tag or when the tagged view is not a text field.
    return dynamic_cast<UXTextField*>(contentView()->viewWithTag(FLCollectionsListTextFieldTag));
}

void FLCollectionsListCell::setHasPlusView(bool on) {
    if (on == bool(_plusView)) return;
    if (on) {
        Ref<UXImage> plus = UXImage::imageNamed("fl_icon_plus");
        // As a template the picture is drawn in the tint colour that the controller sets on it.
        _plusView = UXImageView::makeWithImage(plus ? plus->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate) : nullptr);
        contentView()->addSubview(_plusView.get());
        setNeedsLayout();
    } else {
        _plusView->removeFromSuperview();
        _plusView = nullptr;
    }
}

void FLCollectionsListCell::positionTextField(UXTextField* field) {
    // Kept out of any running animation, so the field does not slide into place during an animated
    // row reload.
    UXView::performWithoutAnimation([&] {
        if (field) {
            GFRect b = contentView()->bounds();
            // A content 320 wide gives a field at 15 with a width of 290; below 30 the width stops
            // at 0.
            field->setFrame({{b.origin.x + kFieldInset, b.origin.y}, {std::max<GFFloat>(0, b.size.width - 2 * kFieldInset), b.size.height}});
            textLabel()->setAlpha(0);
        } else {
            textLabel()->setAlpha(1);
        }
    });
}

void FLCollectionsListCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    if (UXTextField* field = textField()) positionTextField(field);
    if (!_plusView) return;
    UXLabel* label = textLabel();
    GFRect text = label->frame();
    const GFSize size = _plusView->frame().size;
    // With a label at 15, 290 wide, and a picture 20 wide, left to right puts the picture at 15
    // and the label at 45, 260 wide. Right to left puts the picture at 285 and leaves the label at
    // 15, also 260 wide.
    const GFFloat shift = size.width + kPlusGap;
    Ref<UXTraitCollection> traits = traitCollection();
    if (traits && traits->layoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft) {
        _plusView->setFrame({{text.origin.x + text.size.width - size.width, kPlusTop}, size});
        label->setFrame({text.origin, {std::max<GFFloat>(0, text.size.width - shift), text.size.height}});
    } else {
        _plusView->setFrame({{text.origin.x, kPlusTop}, size});
        label->setFrame({{text.origin.x + shift, text.origin.y}, {std::max<GFFloat>(0, text.size.width - shift), text.size.height}});
    }
}

void FLCollectionsListCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
    // A field left behind would be found by its tag and would hide the label of the next row to
    // use this cell.
    if (UXTextField* field = textField()) field->removeFromSuperview();
    textLabel()->setAlpha(1);
    setHasPlusView(false);
    setEditing_animated(false, false);
}

void FLCollectionsListCell::obRegister(OBRegistry& r) {
    using C = FLCollectionsListCell;
    r.def<C, UXTableViewCell>("FLCollectionsListCell")
        .ivar("plusView", &C::_plusView)
        .exposed("setHasPlusView:", &C::setHasPlusView)
        .exposed("positionTextField:", &C::positionTextField)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse);
}
