#pragma once
// A row of the font chooser: the font's display name drawn in that font (or in the face the
// text system draws it with), a check mark on the font in use.

#include "platform/ui/UXTableViewCell.h"

class FLFont;
class OBKeyValueObservation;
class UXFont;
class UXImageView;
class UXLabel;

class FLFontTableViewCell : public UXTableViewCell {
public:
    static constexpr GFFloat kInset = 45, kRowHeight = 40, kMinimumFontSize = 14;

    FLFontTableViewCell() = default;
    ~FLFontTableViewCell() override;
    static Ref<FLFontTableViewCell> makeWithReuseIdentifier(std::string identifier);

    // Made on first use, in the content view.
    UXLabel* label();
    void setLabel(Ref<UXLabel> label);
    UXImageView* selectionView();
    void setSelectionView(Ref<UXImageView> view);
    const std::string& labelText() const noexcept { return _labelText; }
    void setLabelText(std::string text);
    UXFont* labelFont() const noexcept { return _labelFont.get(); }
    void setLabelFont(Ref<UXFont> font);
    FLFont* font() const noexcept { return _font.get(); }
    // Follows the font's display name until another font is set.
    void setFont(Ref<FLFont> font);
    void _setEffectiveLabelFont();

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();

    Ref<UXLabel> _label;
    std::string _labelText;
    Ref<UXFont> _labelFont;
    Ref<UXImageView> _selectionView;
    Ref<FLFont> _font;
    Ref<OBKeyValueObservation> _displayNameObservation;
};
