#include "app/shell/flow/FLBlurryWallpaperView.h"

#include "app/mediacore/tables/VXGradientView.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"

OB_REGISTERS(FLBlurryWallpaperView);

void FLBlurryWallpaperView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setUserInteractionEnabled(false);
    const GFRect bounds = this->bounds();
    _topFixedGradientView = VXGradientView::make({{0, 0}, {bounds.size.width, kTopGradientHeight}});
    _topFixedGradientView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    addSubview(_topFixedGradientView.get());
    _scrimView = UXView::make(bounds);
    _scrimView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    addSubview(_scrimView.get());
}

void FLBlurryWallpaperView::setTheme(VXTheme* theme) {
    _theme = Ref(theme);
    auto* shelf = dynamic_cast<VXThemdEdorahelf*>(theme);
    Ref<UXColor> top = shelf ? shelf->backgroundFixedGradientColor0() : nullptr;
    Ref<UXColor> bottom = shelf ? shelf->backgroundFixedGradientColor1() : nullptr;
    if (top && bottom) _topFixedGradientView->gradientLayer()->setColors(OBArray{OBValue(top->gfColor()), OBValue(bottom->gfColor())});
    else _topFixedGradientView->gradientLayer()->setColors(OBValue());
}

UXColor* FLBlurryWallpaperView::scrimColor() const { return _scrimView->backgroundColor().get(); }

void FLBlurryWallpaperView::setScrimColor(Ref<UXColor> color) { _scrimView->setBackgroundColor(std::move(color)); }

void FLBlurryWallpaperView::obRegister(OBRegistry& r) {
    r.def<FLBlurryWallpaperView, UXView>("FLBlurryWallpaperView")
        .dispatched("initWithFrame:", &FLBlurryWallpaperView::impl_initWithFrame)
        .exposed("setScrimColor:", &FLBlurryWallpaperView::setScrimColor)
        .exposed("topFixedGradientView", &FLBlurryWallpaperView::topFixedGradientView);
}
