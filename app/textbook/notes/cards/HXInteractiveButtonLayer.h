#pragma once
// A button drawn as a layer while its card moves: the title composed over a background image at the
// button's scale. While the card rests on top of the deck it is swapped for a real button with the same
// images, target and action.

#include "HXLayerInteracting.h"

#include "platform/core/OBSel.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

#include <string>

class RVUColor;
class RVUFont;
class RVUImage;

class HXInteractiveButtonLayer : public RVDNoDefaultImplicitActionLayer, public HXLayerInteracting {
public:
    static Ref<HXInteractiveButtonLayer> make();

    RVUImage* normalBackgroundImage() const noexcept { return _normalBackgroundImage.get(); }
    void setNormalBackgroundImage(RVUImage* image);
    RVUImage* pressedBackgroundImage() const noexcept { return _pressedBackgroundImage.get(); }
    void setPressedBackgroundImage(RVUImage* image);
    const std::string& title() const noexcept { return _title; }
    void setTitle(const std::string& title);
    RVUFont* titleFont() const noexcept { return _titleFont.get(); }
    void setTitleFont(RVUFont* font);
    RVUColor* titleColor() const noexcept { return _titleColor.get(); }
    void setTitleColor(RVUColor* color);
    RVUColor* titleShadowColor() const noexcept { return _titleShadowColor.get(); }
    void setTitleShadowColor(RVUColor* color);
    GFSize titleShadowOffset() const noexcept { return _titleShadowOffset; }
    void setTitleShadowOffset(GFSize offset);
    double titleShadowBlurRadius() const noexcept { return _titleShadowBlurRadius; }
    void setTitleShadowBlurRadius(double radius);
    double scale() const noexcept { return _scale; }
    void setScale(double scale);
    OBObject* target() const { return _target.lock().get(); }
    OBSel action() const noexcept { return _action; }
    void setTarget_action(OBObject* target, OBSel action);
    void setBounds(const GFRect& bounds);

    // Kept until an input changes.
    RVUImage* normalImage();
    // Composed anew on each call.
    Ref<RVUImage> pressedImage() const;

    Ref<UXView> swapIntoView(const OBDictionary* options) override;
    void swapOutOfView(UXView*) override {}

    static void obRegister(OBRegistry&);

protected:
    HXInteractiveButtonLayer() = default;
    void impl_layoutSublayers();

private:
    void dropComposedImage();
    Ref<RVUImage> compose(RVUImage* background) const;

    Ref<RVUImage> _normalBackgroundImage;
    Ref<RVUImage> _pressedBackgroundImage;
    std::string _title;
    Ref<RVUFont> _titleFont;
    Ref<RVUColor> _titleColor;
    Ref<RVUColor> _titleShadowColor;
    GFSize _titleShadowOffset{};
    double _titleShadowBlurRadius = 0;
    double _scale = 0;
    Ref<RVUImage> _normalImage;
    Weak<OBObject> _target;
    OBSel _action{};
};
