#pragma once
// The backdrop of the library: a wallpaper picture blurred, enlarged for the
// screen's scale and made more saturated, clipped in a container under a scrim
// whose colour the library sets, and above them a fixed gradient band at the
// top in the bookshelf theme's two background gradient colours (the library
// fades it out behind the list). The picture is rebuilt only when another
// wallpaper image is set; layout only centres it and sizes the band.

#include "app/mediacore/tables/VXGradientView.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/ui/UXView.h"

class UXColor;
class UXImage;
class UXImageView;
class UXLayer;

class FLBlurryWallpaperView : public UXView {
public:
    FLBlurryWallpaperView() = default;
    static Ref<FLBlurryWallpaperView> make(GFRect frame) { return makeWithFrame<FLBlurryWallpaperView>(frame); }

    // The blur's radius in points and the saturation of the picture.
    static constexpr double kBlurRadius = 30;
    static constexpr double kSaturation = double(1.8f);
    // The band's share of the height in portrait and otherwise (the single-precision 2/3).
    static constexpr GFFloat kPortraitBandShare = 0.5;
    static constexpr GFFloat kLandscapeBandShare = GFFloat(double(2.0f / 3.0f));

    VXTheme* theme() const noexcept { return _theme.get(); }
    // Stores the theme and colours the top gradient from it (no colours without a bookshelf theme).
    void setTheme(VXTheme* theme);
    UXImage* wallpaperImage() const noexcept { return _wallpaperImage.get(); }
    // Another image rebuilds the picture; the same one does nothing; none empties it.
    void setWallpaperImage(UXImage* image);
    UXColor* scrimColor() const;
    void setScrimColor(Ref<UXColor> color);
    UXLayer* scrimLayer() const;
    UXView* scrimView() const noexcept { return _scrimView.get(); }
    UXView* containerView() const noexcept { return _containerView.get(); }
    UXImageView* wallpaperImageView() const noexcept { return _wallpaperImageView.get(); }
    VXGradientView* topFixedGradientView() const noexcept { return _topFixedGradientView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void updateTheme();
    void _updateWallpaperImage();

    Ref<UXImage> _wallpaperImage;
    Ref<VXTheme> _theme;
    Ref<VXGradientView> _topFixedGradientView;
    Ref<UXImageView> _wallpaperImageView;
    Ref<UXView> _containerView;
    Ref<UXView> _scrimView;
};
