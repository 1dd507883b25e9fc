/*
 * Keeps titles, colours and images in tables keyed by control state and shows them through three
 * subviews. The setters for these tables and for the insets store the value and mark the button
 * for layout; layoutSubviews then copies the current state's values into the subviews and places
 * them. The rectangles are asked for through dispatched methods, so a replacement for one of those
 * selectors also changes the layout. Fitting runs the same copy first, because the title's size is
 * measured on the label.
 */
#include "platform/ui/UXButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXToolkitArt.h"

OB_REGISTERS(UXButton);

namespace {
constexpr GFFloat titleFontSize = 15;
}

Ref<UXButton> UXButton::buttonWithType(UXButtonType type) {
    Ref<UXButton> b = adopt(new UXButton());
    // The type is in place before the dispatched initialiser runs, so code reached from there can
    // already read it.
    b->_type = type;
    b->initWithFrame(GFRectZero);
    return b;
}

void UXButton::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    _backgroundView = UXImageView::make();
    _imageView = UXImageView::make();
    _titleLabel = UXLabel::make();
    _titleLabel->setFont(UXFont::systemFontOfSize(titleFontSize));
    _titleLabel->setTextAlignment(UXTextAlignmentCenter);
    // The order of adding is the drawing order: background at the back, then the image, with the
    // title in front.
    addSubview(_backgroundView.get());
    addSubview(_imageView.get());
    addSubview(_titleLabel.get());
    setNeedsLayout();
}

template <class V>
V UXButton::lookup(const PerState<V>& table, uint64_t state) {
    // The key must equal the whole state value: a state that combines two others matches neither
    // of their entries and falls back to the normal one. An entry holding null or an empty string
    // still counts as found, so it hides the normal entry. With neither entry the result is an
    // empty value.
    auto it = table.find(state);
    if (it != table.end()) return it->second;
    it = table.find(UXControlStateNormal);
    return it != table.end() ? it->second : V{};
}

void UXButton::setTitle_forState(std::string title, uint64_t state) {
    _titles[state] = std::move(title);
    setNeedsLayout();
}
std::string UXButton::titleForState(uint64_t state) const { return lookup(_titles, state); }

void UXButton::setTitleColor_forState(Ref<UXColor> color, uint64_t state) {
    _titleColors[state] = std::move(color);
    setNeedsLayout();
}
Ref<UXColor> UXButton::titleColorForState(uint64_t state) const { return lookup(_titleColors, state); }

void UXButton::setTitleShadowColor_forState(Ref<UXColor> color, uint64_t state) {
    _shadowColors[state] = std::move(color);
    setNeedsLayout();
}
Ref<UXColor> UXButton::titleShadowColorForState(uint64_t state) const { return lookup(_shadowColors, state); }

void UXButton::setImage_forState(Ref<UXImage> image, uint64_t state) {
    _images[state] = std::move(image);
    setNeedsLayout();
}
Ref<UXImage> UXButton::imageForState(uint64_t state) const { return lookup(_images, state); }

void UXButton::setBackgroundImage_forState(Ref<UXImage> image, uint64_t state) {
    _backgrounds[state] = std::move(image);
    setNeedsLayout();
}
Ref<UXImage> UXButton::backgroundImageForState(uint64_t state) const { return lookup(_backgrounds, state); }

Ref<UXColor> UXButton::currentTitleColor() const {
    // Searched directly, since lookup would not tell whether the colour was set for this very
    // state. Failing that, a type other than custom takes its grey or tint, and disabled is tested
    // before highlighted, so it wins when both hold.
    if (auto it = _titleColors.find(state()); it != _titleColors.end()) return it->second;
    if (_type != UXButtonTypeCustom) {
        if (!isEnabled()) return UXColor::colorWithWhite_alpha(0.5, 0.6);
        Ref<UXColor> tint = tintColor();
        return isHighlighted() ? tint->colorWithAlphaComponent(0.2) : tint;
    }
    Ref<UXColor> c = titleColorForState(UXControlStateNormal);
    return c ? c : UXColor::whiteColor();
}

UXLabel* UXButton::titleLabel() const { return _titleLabel.get(); }
UXImageView* UXButton::imageView() const { return _imageView.get(); }

void UXButton::setContentEdgeInsets(GFEdgeInsets insets) {
    _contentInsets = insets;
    setNeedsLayout();
}
void UXButton::setTitleEdgeInsets(GFEdgeInsets insets) {
    _titleInsets = insets;
    setNeedsLayout();
}
void UXButton::setImageEdgeInsets(GFEdgeInsets insets) {
    _imageInsets = insets;
    setNeedsLayout();
}

GFRect UXButton::contentRectForBounds(GFRect bounds) {
    // The selector is resolved on the first call and kept. Layout code should call these wrappers
    // and not the impl_ methods, or a replaced implementation would be passed over.
    static const OBSel sel = obSel("contentRectForBounds:");
    return obSend<GFRect>(this, sel, bounds);
}
GFRect UXButton::titleRectForContentRect(GFRect contentRect) {
    static const OBSel sel = obSel("titleRectForContentRect:");
    return obSend<GFRect>(this, sel, contentRect);
}
GFRect UXButton::imageRectForContentRect(GFRect contentRect) {
    static const OBSel sel = obSel("imageRectForContentRect:");
    return obSend<GFRect>(this, sel, contentRect);
}
GFRect UXButton::backgroundRectForBounds(GFRect bounds) {
    static const OBSel sel = obSel("backgroundRectForBounds:");
    return obSend<GFRect>(this, sel, bounds);
}

GFRect UXButton::impl_contentRect(GFRect bounds) { return GFEdgeInsetsInsetRect(bounds, _contentInsets); }

GFSize UXButton::titleSize() const {
    // The size comes from the label and not from the title table, so refreshContent must have run
    // for the current state, or the label still measures its older text. An empty title takes no
    // room and the label is not asked.
    if (currentTitle().empty()) return {};
    return _titleLabel->sizeThatFits({0, 0});
}

GFSize UXButton::imageSize() const {
    // Measures the image that is really shown, so the art of a type takes up room just as an image
    // set by the caller does.
    Ref<UXImage> image = shownImage();
    return image ? image->size() : GFSize{};
}

// An image of its own, else the art of its type, in the colour its title would take.
Ref<UXImage> UXButton::shownImage() const {
    if (Ref<UXImage> own = currentImage()) return own;
    const char* art = nullptr;
    switch (_type) {
        case UXButtonTypeDetailDisclosure:
        case UXButtonTypeInfoLight:
        case UXButtonTypeInfoDark: art = "UXButtonInfo"; break;
        case UXButtonTypeContactAdd: art = "UXButtonContactAdd"; break;
        default: return nullptr;
    }
    Ref<UXImage> shape = UXToolkitArt::imageNamed(art);
    Ref<UXColor> color = currentTitleColor();
    // The colour is null when null was stored for the current state; the art is then shown without
    // a mask.
    return shape && color ? shape->imageMaskWithColor(color.get()) : shape;
}

GFFloat UXButton::contentStartX(GFRect content) const {
    // For content starting at 10 and 100 wide, an image of 20 and a title of 40 give w = 60: the
    // pair starts at 10 when left, 50 when right and 30 when centred. A pair wider than the
    // content starts before it when centred: w = 120 gives 0.
    GFFloat w = imageSize().width + titleSize().width;
    switch (contentHorizontalAlignment()) {
    case UXControlContentHorizontalAlignmentLeft:
    case UXControlContentHorizontalAlignmentFill: return content.origin.x;
    case UXControlContentHorizontalAlignmentRight: return GFRectGetMaxX(content) - w;
    default: return content.origin.x + (content.size.width - w) / 2;
    }
}

// Insets narrow the room the image or title is aligned in: a centred one moves by half of what one side takes
// and the other gives, so (0, -d, 0, d) moves it d towards the leading edge; an edge-aligned one by its edge's inset.
GFRect UXButton::shiftedByInsets(GFRect r, GFEdgeInsets insets) const {
    GFFloat dx;
    switch (contentHorizontalAlignment()) {
    case UXControlContentHorizontalAlignmentLeft:
    case UXControlContentHorizontalAlignmentFill: dx = insets.left; break;
    case UXControlContentHorizontalAlignmentRight: dx = -insets.right; break;
    default: dx = (insets.left - insets.right) / 2; break;
    }
    // The vertical move is the same for each alignment: top 6 and bottom 2 move the part down by
    // 2. The size is left alone, so insets move a part but do not shrink it.
    return GFRectOffset(r, dx, (insets.top - insets.bottom) / 2);
}

GFRect UXButton::impl_imageRect(GFRect content) {
    GFSize s = imageSize();
    // The image keeps its own size and is centred vertically, so one taller than the content
    // sticks out equally above and below.
    GFRect r{{contentStartX(content), content.origin.y + (content.size.height - s.height) / 2}, s};
    return shiftedByInsets(r, _imageInsets);
}

GFRect UXButton::impl_titleRect(GFRect content) {
    GFSize s = titleSize();
    GFFloat x = contentStartX(content) + imageSize().width;
    // The title gives way when space is short; the image does not. With content from 10 to 110, an
    // image of 20 and a title of 100, the pair starts at 0, the title at 20, and its width is cut
    // to the 90 left. The floor of 0 covers an image that already reaches past the content. The
    // cut comes before the insets move the title.
    GFFloat room = GFRectGetMaxX(content) - x;
    if (s.width > room) s.width = std::max<GFFloat>(0, room);
    GFRect r{{x, content.origin.y + (content.size.height - s.height) / 2}, s};
    return shiftedByInsets(r, _titleInsets);
}

void UXButton::refreshContent() {
    _titleLabel->setText(currentTitle());
    _titleLabel->setTextColor(currentTitleColor());
    _titleLabel->setShadowColor(titleShadowColorForState(state()));
    _imageView->setImage(shownImage());
    // Dimming is for custom buttons; the art of the other types fades through currentTitleColor
    // instead. The alpha is written on each refresh so that it returns to 1 once the highlight
    // ends.
    _imageView->setAlpha(isHighlighted() && _adjustsImageWhenHighlighted && _type == UXButtonTypeCustom ? 0.6 : 1);
    _backgroundView->setImage(currentBackgroundImage());
}

void UXButton::impl_layoutSubviews() {
    // Must come first: the title's rectangle below is measured from the label's text.
    refreshContent();
    GFRect b = bounds();
    GFRect content = contentRectForBounds(b);
    // Without a background image the view is collapsed and backgroundRectForBounds is not asked.
    _backgroundView->setFrame(currentBackgroundImage() ? backgroundRectForBounds(b) : GFRectZero);
    _imageView->setFrame(imageRectForContentRect(content));
    _titleLabel->setFrame(titleRectForContentRect(content));
}

GFSize UXButton::impl_sizeThatFits(GFSize) {
    refreshContent();
    // The offered size is ignored and the content's own need is returned. A 40 by 18 title, a 20
    // by 20 image and content insets of 5 all round give 70 by 30; an 80 by 24 background then
    // raises this to 80 by 30. Title and image insets do not count.
    GFSize t = titleSize(), i = imageSize();
    GFSize s{t.width + i.width + _contentInsets.left + _contentInsets.right,
             std::max(t.height, i.height) + _contentInsets.top + _contentInsets.bottom};
    if (Ref<UXImage> bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

std::string UXButton::description() const {
    std::string d = UXControl::description();
    // Goes in before the last character of the base description, which therefore must not be
    // empty.
    if (!currentTitle().empty()) d.insert(d.size() - 1, "; title = '" + currentTitle() + "'");
    return d;
}

void UXButton::obRegister(OBRegistry& r) {
    // The dispatched names must match the selectors the wrappers above send, or a call would not
    // reach its impl_ method.
    r.def<UXButton, UXControl>("UXButton")
        .classMethod("buttonWithType:", &UXButton::buttonWithType)
        .exposed("buttonType", &UXButton::buttonType)
        .exposed("setTitle:forState:", &UXButton::setTitle_forState)
        .exposed("titleForState:", &UXButton::titleForState)
        .exposed("setTitleColor:forState:", &UXButton::setTitleColor_forState)
        .exposed("titleColorForState:", &UXButton::titleColorForState)
        .exposed("setImage:forState:", &UXButton::setImage_forState)
        .exposed("imageForState:", &UXButton::imageForState)
        .exposed("setBackgroundImage:forState:", &UXButton::setBackgroundImage_forState)
        .exposed("backgroundImageForState:", &UXButton::backgroundImageForState)
        .exposed("currentTitle", &UXButton::currentTitle)
        .exposed("currentImage", &UXButton::currentImage)
        .exposed("titleLabel", &UXButton::titleLabel)
        .exposed("imageView", &UXButton::imageView)
        .property("contentEdgeInsets", &UXButton::contentEdgeInsets, &UXButton::setContentEdgeInsets)
        .property("titleEdgeInsets", &UXButton::titleEdgeInsets, &UXButton::setTitleEdgeInsets)
        .property("imageEdgeInsets", &UXButton::imageEdgeInsets, &UXButton::setImageEdgeInsets)
        .dispatched("initWithFrame:", &UXButton::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXButton::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXButton::impl_sizeThatFits)
        .dispatched("intrinsicContentSize", &UXButton::impl_intrinsicContentSize)
        .dispatched("tintColorDidChange", &UXButton::impl_tintColorDidChange)
        .dispatched("contentRectForBounds:", &UXButton::impl_contentRect)
        .dispatched("titleRectForContentRect:", &UXButton::impl_titleRect)
        .dispatched("imageRectForContentRect:", &UXButton::impl_imageRect)
        .dispatched("backgroundRectForBounds:", &UXButton::impl_backgroundRect);
}
