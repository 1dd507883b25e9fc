/*
 * Shows a page number as a pill badge or as a line of text, laid out from a point, a mode, two
 * numbers and a width limit. Changes to mode or numbers go through p_updatePageString, which
 * writes the text in mode 1 and then calls p_updateFrame to place the view, the label and the
 * background layer. In mode 1 the frame is taken from the label's size, so the label must be sized
 * to its text first; in mode 0 it depends on the character count alone. Setting the text and
 * updating it are sent by selector, the other steps are direct calls.
 */
#include "HXPageNumberView.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(HXPageNumberView);

namespace {

// Initialisation, setBold and isBold must share this size, because isBold compares the label's
// whole font, size included.
constexpr GFFloat kFontSize = 12;
// Half the badge height of 23, so the pill's ends are full half circles.
constexpr GFFloat kPillRadius = 11.5;

// Whole points: the smallest rectangle of whole coordinates holding the rectangle.
GFRect integral(GFRect r) {
    // The far edge is rounded up, not the width. With x 70.3 and width 59.8 the right edge is
    // 130.1, giving 70 to 131 and a width of 61; rounding the width alone would give 60 and cut
    // the edge off.
    const GFFloat x = std::floor(r.origin.x), y = std::floor(r.origin.y);
    return {{x, y}, {std::ceil(r.origin.x + r.size.width) - x, std::ceil(r.origin.y + r.size.height) - y}};
}

// A page number as the reader's locale writes it, without grouping ("1200", not "1,200").
std::string localizedUnsigned(uint64_t value) {
    // Made anew on each call, so the number follows the locale that is current at that moment.
    Ref<OBNumberFormatter> formatter = OBNumberFormatter::make();
    formatter->setNumberStyle(OBNumberFormatterDecimalStyle);
    formatter->setLocale(OBLocale::currentLocale());
    formatter->setMaximumFractionDigits(0);
    formatter->setUsesGroupingSeparator(false);
    return formatter->stringFromNumber(OBValue(value));
}

// The label's whole text on one line: the toolkit's own sizing would keep to the width the label has now.
void sizeLabelToText(UXLabel* label) {
    // The origin is kept. In mode 1 p_updateFrame reads this size next; in mode 0 it replaces the
    // label's frame with the pill.
    label->setFrame({label->frame().origin, label->sizeThatFits({0, 0})});
}

Ref<UXColor> badgeBorderColor() { return UXColor::blackColor()->colorWithAlphaComponent(0.15); }

}  // namespace

Ref<HXPageNumberView> HXPageNumberView::makeWithPosition(GFPoint position) {
    Ref<HXPageNumberView> view = adopt(new HXPageNumberView());
    view->initWithPosition(position);
    return view;
}

// Can run again on the same view: the registered factory has already initialised it at (0, 0) when
// a caller sends this selector with the real point. Label and layer are therefore reused, while
// mode and numbers start over. The point is the badge's bottom right corner, so (100, 50) gives
// the origin (60, 27).
void HXPageNumberView::initWithPosition(GFPoint position) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"),
                      GFRect{{position.x - kBadgeWidth, position.y - kBadgeHeight}, {kBadgeWidth, kBadgeHeight}});
    _position = position;
    _mode = 0;
    _pageNumber = _pageCount = OBNotFound;
    if (!_label) {
        _label = UXLabel::make(bounds());
        addSubview(_label.get());
    }
    _label->setFrame(bounds());
    _label->setFont(UXFont::systemFontOfSize(kFontSize));
    _label->setTextAlignment(UXTextAlignmentCenter);
    _label->setTextColor(UXColor::blackColor());
    _label->setAdjustsFontSizeToFitWidth(false);
    _label->setOpaque(false);
    _label->setBackgroundColor(UXColor::clearColor());
    // Has to follow the label's insertion, because in mode 0 the layer is placed below the label's
    // layer.
    p_updateBackgroundLayer();
}

// The mode is stored first because both updates read it. The layer is attached or removed before
// p_updatePageString, whose last step gives it its size for the new mode. A switch also puts back
// the layer's default colours, so theme colours have to be set again after it.
void HXPageNumberView::setMode(int32_t mode) {
    if (mode == _mode) return;
    _mode = mode;
    p_updateBackgroundLayer();
    p_updatePageString();
}

// Read from the font itself, with no separate flag to keep in step. Without a label or a font the
// answer is false.
bool HXPageNumberView::isBold() const {
    return _label && _label->font() && _label->font()->isEqual(UXFont::boldSystemFontOfSize(kFontSize).get());
}

void HXPageNumberView::setBold(bool bold) {
    // Only the font changes. The pill's width in mode 0 comes from the number of characters, so it
    // needs no new layout.
    if (_label) _label->setFont(bold ? UXFont::boldSystemFontOfSize(kFontSize) : UXFont::systemFontOfSize(kFontSize));
}

void HXPageNumberView::setPageNumberColor_backgroundColor(UXColor* text, UXColor* background) {
    if (_label) _label->setTextColor(Ref<UXColor>(text));
    if (!_backgroundLayer) return;
    // Mode 1 has no visible pill, so the layer stays clear and only the text takes its colour.
    if (_mode == 1) {
        _backgroundLayer->setBackgroundColor(UXColor::clearColor()->gfColor());
        _backgroundLayer->setBorderColor(UXColor::clearColor()->gfColor());
        return;
    }
    _backgroundLayer->setBackgroundColor(background ? background->gfColor() : nullptr);
    // These are read only when the colour could give its components; otherwise the border keeps
    // its former colour. The text's own alpha is dropped: (0.2, 0.4, 0.6, 1) gives a border of
    // (0.2, 0.4, 0.6, 0.15).
    GFFloat r, g, b, a;
    if (text && text->getRed_green_blue_alpha(&r, &g, &b, &a))
        _backgroundLayer->setBorderColor(UXColor::colorWithRed_green_blue_alpha(r, g, b, 0.15)->gfColor());
}

// An equal number returns before any work, so text put on the label directly survives it. In mode
// 0 a new number leads to a fresh layout but leaves the text alone.
void HXPageNumberView::setPageNumber(uint64_t number) {
    if (number == _pageNumber) return;
    _pageNumber = number;
    p_updatePageString();
}

void HXPageNumberView::setPageCount(uint64_t count) {
    if (count == _pageCount) return;
    _pageCount = count;
    p_updatePageString();
}

// Goes through the selector so that a method registered over this name runs too. Calling
// impl_setPageNumberText directly would skip it.
void HXPageNumberView::setPageNumberText(const std::string& text) {
    static const OBSel sel = obSel("setPageNumberText:");
    obSend<void>(this, sel, text);
}

// The text lives only in the label; without one it is dropped. In mode 1 it lasts until a changed
// number, count or mode writes the text again.
void HXPageNumberView::impl_setPageNumberText(const std::string& text) {
    if (!_label) return;
    _label->setText(text);
    sizeLabelToText(_label.get());
    p_updateFrame();
}

void HXPageNumberView::updatePosition(GFPoint position) {
    _position = position;
    p_updateFrame();
}

// Zero or less means no limit, and only mode 1 uses it. The layout starts from the label's present
// width, so a label cut to 50 stays at 50 when the limit rises to 80, until the next text update
// measures it again.
void HXPageNumberView::updateMaxWidth(double width) {
    _maxWidth = width;
    p_updateFrame();
}

// Unmarking restores the default white, black and 1 point border, not colours given through
// setPageNumberColor_backgroundColor.
void HXPageNumberView::setIsCurrentPage(bool current) {
    if (current == _isCurrentPage) return;
    _isCurrentPage = current;
    if (_backgroundLayer) {
        _backgroundLayer->setBackgroundColor(
            (current ? UXColor::colorWithRed_green_blue_alpha(0, 0.47843137254901963, 1, 1) : UXColor::whiteColor())->gfColor());
        _backgroundLayer->setBorderWidth(current ? 0 : 1);
    }
    if (_label) _label->setTextColor(current ? UXColor::whiteColor() : UXColor::blackColor());
}

void HXPageNumberView::p_updateBackgroundLayer() {
    if (!_backgroundLayer) _backgroundLayer = UXLayer::make();
    _backgroundLayer->setBounds(bounds());
    _backgroundLayer->setCornerRadius(kPillRadius);
    _backgroundLayer->setBorderWidth(1);
    if (_mode == 0) {
        _backgroundLayer->setBackgroundColor(UXColor::whiteColor()->gfColor());
        _backgroundLayer->setBorderColor(badgeBorderColor()->gfColor());
        // Below the label's layer, or the pill would cover the number.
        if (_label) layer()->insertSublayer_below(_backgroundLayer.get(), _label->layer());
    } else {
        _backgroundLayer->setBackgroundColor(UXColor::clearColor()->gfColor());
        _backgroundLayer->setBorderColor(UXColor::clearColor()->gfColor());
        if (_backgroundLayer->superlayer()) _backgroundLayer->removeFromSuperlayer();
    }
}

void HXPageNumberView::p_updatePageString() {
    static const OBSel sel = obSel("p_updatePageString");
    obSend<void>(this, sel);
}

void HXPageNumberView::impl_updatePageString() {
    if (!_label) return;
    if (_mode == 1) {
        // Either value missing is enough for the dots: number 12 with an unknown count reads
        // "...".
        if (_pageNumber == OBNotFound || _pageCount == OBNotFound) {
            _label->setText("...");
        } else {
            // The format comes from the string table, so a translation decides the wording around
            // the numbers. Both placeholders take strings, which is why the numbers are formatted
            // beforehand.
            const std::string format = OBBundle::localizedStringForClass(obClassOf<HXPageNumberView>(), "%@ of %@", "", "Localizable");
            _label->setText(obStringWithFormat(format, localizedUnsigned(_pageNumber), localizedUnsigned(_pageCount)));
        }
    }
    sizeLabelToText(_label.get());
    p_updateFrame();
}

void HXPageNumberView::p_updateFrame() {
    if (!_label) return;
    if (_mode == 1) {
        GFFloat w = _label->frame().size.width;
        if (_maxWidth > 0 && w > _maxWidth) w = GFFloat(_maxWidth);
        const GFFloat h = _label->frame().size.height;
        // Centred, then rounded outwards. A 61 by 15 label at (100, 50) starts at (69.5, 42.5) and
        // ends at (130.5, 57.5), which becomes (69, 42) with size 62 by 16. The label takes that
        // size, and a second run yields the same rectangle.
        setFrame(integral({{_position.x - w / 2, _position.y - h / 2}, {w, h}}));
        if (_backgroundLayer) _backgroundLayer->setBounds(bounds());
        _label->setFrame(bounds());
        return;
    }
    setFrame({{_position.x - kBadgeWidth, _position.y - kBadgeHeight}, {kBadgeWidth, kBadgeHeight}});
    const GFFloat c = p_pillWidthForText(_label->text());
    // Aligned to the badge's right end: a width of 25 starts at 15 and ends at 40.
    const GFRect pill{{kBadgeWidth - c, 0}, {c, kBadgeHeight}};
    if (_backgroundLayer) _backgroundLayer->setFrame(pill);
    _label->setFrame(pill);
}

// Characters as the reader sees them: a page label is short, so counting code points is enough.
GFFloat HXPageNumberView::p_pillWidthForText(const std::string& text) {
    size_t length = 0;
    // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a two-byte "é" counts
    // once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++length;
    // "7" and "12" share a width. Four or more characters, and also an empty text, fall through to
    // 40, the full badge.
    if (length == 1 || length == 2) return 25;
    if (length == 3) return 33;
    return 40;
}

// The two dispatched selectors are bound to the impl_ bodies. Their public wrappers send those
// same selectors, so binding a wrapper would make it call itself without end.
void HXPageNumberView::obRegister(OBRegistry& r) {
    using C = HXPageNumberView;
    r.def<C, UXView>("HXPageNumberView")
        .factory([] { return Ref<OBObject>(C::makeWithPosition({0, 0})); })
        .ivar("_isCurrentPage", &C::_isCurrentPage)
        .ivar("_mode", &C::_mode)
        .ivar("_label", &C::_label)
        .ivar("_backgroundLayer", &C::_backgroundLayer)
        .ivar("_pageNumber", &C::_pageNumber)
        .ivar("_pageCount", &C::_pageCount)
        .ivar("_maxWidth", &C::_maxWidth)
        .ivar("_position", &C::_position)
        .exposed("initWithPosition:", &C::initWithPosition)
        .property("isCurrentPage", &C::isCurrentPage, &C::setIsCurrentPage)
        .exposed("mode", &C::mode)
        // The document view sends the mode as a 64-bit number.
        .function("setMode:", +[](OBObject* self, OBSel, int64_t mode) { static_cast<C*>(self)->setMode(int32_t(mode)); })
        .function("label", +[](OBObject* self, OBSel) { return Ref<UXLabel>(static_cast<C*>(self)->label()); })
        .function("backgroundLayer", +[](OBObject* self, OBSel) { return Ref<UXLayer>(static_cast<C*>(self)->backgroundLayer()); })
        .exposed("pageNumber", &C::pageNumber)
        .exposed("pageCount", &C::pageCount)
        // The document view sends its numbers as signed 64-bit values; the not-found marker fits either way.
        .function("setPageNumber:", +[](OBObject* self, OBSel, int64_t n) { static_cast<C*>(self)->setPageNumber(uint64_t(n)); })
        .function("setPageCount:", +[](OBObject* self, OBSel, int64_t n) { static_cast<C*>(self)->setPageCount(uint64_t(n)); })
        .exposed("maxWidth", &C::maxWidth)
        .exposed("position", &C::position)
        .exposed("isBold", &C::isBold)
        .exposed("setBold:", &C::setBold)
        .function("setPageNumberColor:backgroundColor:", +[](OBObject* self, OBSel, Ref<UXColor> text, Ref<UXColor> background) {
            static_cast<C*>(self)->setPageNumberColor_backgroundColor(text.get(), background.get());
        })
        .dispatched("setPageNumberText:", &C::impl_setPageNumberText)
        .exposed("updatePosition:", &C::updatePosition)
        .exposed("updateMaxWidth:", &C::updateMaxWidth)
        .exposed("p_updateBackgroundLayer", &C::p_updateBackgroundLayer)
        .dispatched("p_updatePageString", &C::impl_updatePageString)
        .exposed("p_updateFrame", &C::p_updateFrame)
        .function("p_pillWidthForText:", +[](OBObject*, OBSel, std::string text) { return C::p_pillWidthForText(text); });
}
