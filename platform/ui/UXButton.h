#pragma once
// A control that shows a title and an image per state. Each state's title,
// title colour, title shadow colour, image and background image fall back to
// the normal state's. A system button colours its title with the tint
// (a fifth of it while highlighted, grey while disabled); a custom one uses
// white unless told. The image sits before the title, both centred in the
// content rectangle (the bounds less the content insets) unless the content
// alignment says otherwise; the image and title insets then move each.
// Titles use the system font of 15 points.

#include "platform/ui/UXControl.h"

#include <map>
#include <string>
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"


enum UXButtonType : int64_t {
    UXButtonTypeCustom = 0,
    UXButtonTypeSystem = 1,
    UXButtonTypeDetailDisclosure = 2,
    UXButtonTypeInfoLight = 3,
    UXButtonTypeInfoDark = 4,
    UXButtonTypeContactAdd = 5,
};

class UXButton : public UXControl {
public:
    static Ref<UXButton> buttonWithType(UXButtonType type);
    UXButton() = default;

    UXButtonType buttonType() const noexcept { return _type; }

    void setTitle_forState(std::string title, uint64_t state);
    std::string titleForState(uint64_t state) const;
    void setTitleColor_forState(Ref<UXColor> color, uint64_t state);
    Ref<UXColor> titleColorForState(uint64_t state) const;
    void setTitleShadowColor_forState(Ref<UXColor> color, uint64_t state);
    Ref<UXColor> titleShadowColorForState(uint64_t state) const;
    void setImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> imageForState(uint64_t state) const;
    void setBackgroundImage_forState(Ref<UXImage> image, uint64_t state);
    Ref<UXImage> backgroundImageForState(uint64_t state) const;

    std::string currentTitle() const { return titleForState(state()); }
    Ref<UXColor> currentTitleColor() const;
    Ref<UXImage> currentImage() const { return imageForState(state()); }
    // What the image view shows: the current image, else for the info, detail-disclosure and contact-add
    // types their drawn art in the title's colour (the tint, faded when highlighted, grey when disabled).
    Ref<UXImage> shownImage() const;
    Ref<UXImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    UXLabel* titleLabel() const;
    UXImageView* imageView() const;

    GFEdgeInsets contentEdgeInsets() const noexcept { return _contentInsets; }
    void setContentEdgeInsets(GFEdgeInsets insets);
    GFEdgeInsets titleEdgeInsets() const noexcept { return _titleInsets; }
    void setTitleEdgeInsets(GFEdgeInsets insets);
    GFEdgeInsets imageEdgeInsets() const noexcept { return _imageInsets; }
    void setImageEdgeInsets(GFEdgeInsets insets);
    bool adjustsImageWhenHighlighted() const noexcept { return _adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on) { _adjustsImageWhenHighlighted = on; }
    bool showsTouchWhenHighlighted() const noexcept { return _showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool on) { _showsTouchWhenHighlighted = on; }

    // Dispatched: where the parts go in the bounds.
    GFRect contentRectForBounds(GFRect bounds);
    GFRect titleRectForContentRect(GFRect contentRect);
    GFRect imageRectForContentRect(GFRect contentRect);
    GFRect backgroundRectForBounds(GFRect bounds);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    template <class V>
    using PerState = std::map<uint64_t, V>;
    template <class V>
    static V lookup(const PerState<V>& table, uint64_t state);

    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    GFSize impl_intrinsicContentSize() { return sizeThatFits({0, 0}); }
    void impl_tintColorDidChange() { setNeedsLayout(); }
    GFRect impl_contentRect(GFRect bounds);
    GFRect impl_titleRect(GFRect contentRect);
    GFRect impl_imageRect(GFRect contentRect);
    GFRect impl_backgroundRect(GFRect bounds) { return bounds; }
    GFSize titleSize() const;
    GFSize imageSize() const;
    void refreshContent();
    // The left of the image and title together in the content rectangle, by the alignment.
    GFFloat contentStartX(GFRect contentRect) const;
    GFRect shiftedByInsets(GFRect rect, GFEdgeInsets insets) const;

    UXButtonType _type = UXButtonTypeCustom;
    PerState<std::string> _titles;
    PerState<Ref<UXColor>> _titleColors;
    PerState<Ref<UXColor>> _shadowColors;
    PerState<Ref<UXImage>> _images;
    PerState<Ref<UXImage>> _backgrounds;
    Ref<UXLabel> _titleLabel;
    Ref<UXImageView> _imageView;
    Ref<UXImageView> _backgroundView;
    GFEdgeInsets _contentInsets{};
    GFEdgeInsets _titleInsets{};
    GFEdgeInsets _imageInsets{};
    bool _adjustsImageWhenHighlighted = true;
    bool _showsTouchWhenHighlighted = false;
};
