#pragma once
// A view drawn by a shape layer: the layer's path, colours and line width are
// the view's own properties, and either colour may follow the view's tint.

#include "platform/ui/UXView.h"

class GFPath;
class UXColor;
class UXShapeLayer;

class FLShapeView : public UXView {
public:
    FLShapeView() = default;
    static OBClass* layerClass();
    UXShapeLayer* shapeLayer() const;

    const Ref<GFPath>& path() const;
    void setPath(Ref<GFPath> path);
    Ref<UXColor> fillColor() const;
    void setFillColor(Ref<UXColor> color);
    Ref<UXColor> strokeColor() const;
    void setStrokeColor(Ref<UXColor> color);
    GFFloat lineWidth() const;
    void setLineWidth(GFFloat width);

    bool fillColorUsesTintColor() const noexcept { return _fillColorUsesTintColor; }
    void setFillColorUsesTintColor(bool on);
    bool strokeColorUsesTintColor() const noexcept { return _strokeColorUsesTintColor; }
    void setStrokeColorUsesTintColor(bool on);
    bool ignoresTintColorAlpha() const noexcept { return _ignoresTintColorAlpha; }
    void setIgnoresTintColorAlpha(bool on);

    static void obRegister(OBRegistry&);

private:
    void impl_tintColorDidChange();
    Ref<UXColor> _tintColorToUse() const;
    void _syncFillColor();
    void _syncStrokeColor();

    bool _fillColorUsesTintColor = false;
    bool _strokeColorUsesTintColor = false;
    bool _ignoresTintColorAlpha = false;
};
