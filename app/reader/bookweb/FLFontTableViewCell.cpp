/*
 * Shows one font as a table row, with a label that shrinks to fit and a check mark image, both
 * made on first use and placed by hand at layout. Setting a font copies its display name into the
 * label text and starts an observation that repeats this when the name changes. The text and the
 * label font together decide the face drawn, so a change of either goes through
 * _setEffectiveLabelFont. The check mark is made hidden, and showing it is left to the user of the
 * cell.
 */
#include "FLFontTableViewCell.h"

#include "FLFont.h"
#include "UXFont+FLEffectiveFont.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"

#include <cmath>

OB_REGISTERS(FLFontTableViewCell);

namespace {
GFFloat wholePoint(GFFloat value) { return std::round(value); }  // halves away from zero
}  // namespace

Ref<FLFontTableViewCell> FLFontTableViewCell::makeWithReuseIdentifier(std::string identifier) {
    Ref<FLFontTableViewCell> cell = adopt(new FLFontTableViewCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(identifier));
    return cell;
}

FLFontTableViewCell::~FLFontTableViewCell() {
    _label = nullptr;
    _selectionView = nullptr;
    _labelFont = nullptr;
    // Ends the display name observation as well, since setFont invalidates it before it drops the
    // font.
    setFont(nullptr);
}

UXLabel* FLFontTableViewCell::label() {
    if (!_label) {
        Ref<UXLabel> label = UXLabel::make(frame());
        label->setBackgroundColor(UXColor::clearColor());
        label->setHighlightedTextColor(nullptr);
        label->setAdjustsFontSizeToFitWidth(true);
        // The scale floor stops the text shrinking below 14 points. With no label font the size
        // counts as 20, which gives 14 / 20 = 0.7; a size of zero gives a floor of 0 instead of a
        // division by zero.
        const GFFloat size = _labelFont ? _labelFont->pointSize() : 20;
        label->setMinimumScaleFactor(size > 0 ? kMinimumFontSize / size : 0);
        setLabel(std::move(label));
    }
    return _label.get();
}

void FLFontTableViewCell::setLabel(Ref<UXLabel> label) {
    // A null label just takes the old one out of the row; the next label() call then makes a new
    // one.
    if (_label) _label->removeFromSuperview();
    _label = std::move(label);
    if (_label && contentView()) contentView()->addSubview(_label.get());
}

UXImageView* FLFontTableViewCell::selectionView() {
    if (!_selectionView) {
        Ref<UXImage> check = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
            "fl_icon_check.png", OBBundle::bundleForClass(obClassOf<FLFontTableViewCell>()), nullptr);
        Ref<UXImageView> view = UXImageView::makeWithImage(check ? check->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate) : nullptr);
        view->setHidden(true);
        setSelectionView(std::move(view));
    }
    return _selectionView.get();
}

void FLFontTableViewCell::setSelectionView(Ref<UXImageView> view) {
    if (_selectionView) _selectionView->removeFromSuperview();
    _selectionView = std::move(view);
    if (_selectionView && contentView()) contentView()->addSubview(_selectionView.get());
}

void FLFontTableViewCell::setLabelText(std::string text) {
    // Stored before the font is chosen, because _setEffectiveLabelFont reads _labelText.
    _labelText = std::move(text);
    label()->setText(_labelText);
    _setEffectiveLabelFont();
}

void FLFontTableViewCell::setLabelFont(Ref<UXFont> font) {
    if (font.get() == _labelFont.get()) return;
    _labelFont = std::move(font);
    if (_labelFont && _labelFont->pointSize() > 0) label()->setMinimumScaleFactor(kMinimumFontSize / _labelFont->pointSize());
    _setEffectiveLabelFont();
}

void FLFontTableViewCell::_setEffectiveLabelFont() {
    if (_labelFont) label()->setFont(flEffectiveFontForText(_labelFont.get(), _labelText));
}

void FLFontTableViewCell::setFont(Ref<FLFont> font) {
    if (font.get() == _font.get()) return;
    if (_displayNameObservation) _displayNameObservation->invalidate();
    _displayNameObservation = nullptr;
    _font = std::move(font);
    if (!_font) return;
    // The cell owns the observation, so the block holds the cell weakly; a strong reference would
    // be a cycle that keeps the cell alive.
    Weak<FLFontTableViewCell> weak(this);
    _displayNameObservation = obObserve(_font.get(), "displayName", 0, [weak](OBObject*, const OBDictionary&) {
        if (Ref<FLFontTableViewCell> self = weak.lock(); self && self->_font) self->setLabelText(self->_font->displayName());
    });
    setLabelText(_font->displayName());
}

void FLFontTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    UXLabel* text = label();
    const GFFloat height = text->sizeThatFits(b.size).height;
    // A label 23 high in a row of 40 would start at 8.5, which wholePoint makes 9.
    text->setFrame({{kInset, wholePoint((b.size.height - height) * 0.5)}, {b.size.width - 2 * kInset, height}});
    UXImageView* check = selectionView();
    const GFSize size = check->frame().size;
    const bool rightToLeft = UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
    // The check mark is centred in the 45 point inset beside the text. At 15 wide it starts at (45
    // - 15) / 2 = 15, or right to left, in bounds from 0 to 320, at 320 - 15 - 15 = 290. Its
    // vertical centre comes from kRowHeight, not from the bounds.
    const GFFloat x = rightToLeft ? GFRectGetMaxX(b) - (kInset - size.width) * 0.5 - size.width : (kInset - size.width) * 0.5;
    check->setFrame({{wholePoint(x), wholePoint((kRowHeight - size.height) * 0.5)}, size});
}

void FLFontTableViewCell::obRegister(OBRegistry& r) {
    using C = FLFontTableViewCell;
    r.def<C, UXTableViewCell>("FLFontTableViewCell")
        .property("label", &C::label, &C::setLabel)
        .property("selectionView", &C::selectionView, &C::setSelectionView)
        .property("labelText", &C::labelText, &C::setLabelText)
        .property("labelFont", &C::labelFont, &C::setLabelFont)
        .property("font", &C::font, &C::setFont)
        .exposed("_setEffectiveLabelFont", &C::_setEffectiveLabelFont)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
