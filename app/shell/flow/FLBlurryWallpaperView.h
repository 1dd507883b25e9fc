#pragma once
// The full-screen wallpaper behind the library: a scrim over the screen whose
// colour the library sets, and a fixed gradient at the top in the theme's two
// background gradient colours, whose alpha the library sets (shown behind the
// grid, hidden behind the list).

#include "app/mediacore/tables/VXGradientView.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/ui/UXView.h"

class UXColor;

class FLBlurryWallpaperView : public UXView {
public:
    FLBlurryWallpaperView() = default;
    static Ref<FLBlurryWallpaperView> make(GFRect frame) { return makeWithFrame<FLBlurryWallpaperView>(frame); }

    VXTheme* theme() const noexcept { return _theme.get(); }
    // Stores the theme and colours the top gradient from it (clear for a theme without those colours).
    void setTheme(VXTheme* theme);
    UXColor* scrimColor() const;
    void setScrimColor(Ref<UXColor> color);
    UXView* scrimView() const noexcept { return _scrimView.get(); }
    VXGradientView* topFixedGradientView() const noexcept { return _topFixedGradientView.get(); }

    static constexpr GFFloat kTopGradientHeight = 220;
    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);

    Ref<VXTheme> _theme;
    Ref<UXView> _scrimView;
    Ref<VXGradientView> _topFixedGradientView;
};
