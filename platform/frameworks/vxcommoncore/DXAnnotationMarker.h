#pragma once
// The small marker of a note in the page margin: a rounded chip in the
// colour of the note's style on the page theme, 20 points square at view
// scale 1, outlined while its note is selected (effect 1).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class UXLayer;

class DXAnnotationMarker : public OBObject {
public:
    static Ref<DXAnnotationMarker> initWithAnnotationStyle_contentScale(int32_t style, GFFloat contentScale);
    ~DXAnnotationMarker() override;

    UXLayer* layer() const noexcept { return _layer.get(); }
    GFSize imageSize() const noexcept { return {20, 20}; }
    int32_t annotationStyle() const noexcept { return _style; }
    int64_t pageTheme() const noexcept { return _pageTheme; }
    void setPageTheme(int64_t pageTheme);
    GFFloat viewScale() const noexcept { return _viewScale; }
    void setViewScale(GFFloat scale);
    int32_t effect() const noexcept { return _effect; }
    void setEffect(int32_t effect);

    static void obRegister(OBRegistry&);

private:
    DXAnnotationMarker() = default;
    void restyle();

    Ref<UXLayer> _layer;
    int32_t _style = 0;
    int64_t _pageTheme = 4;
    GFFloat _viewScale = 1;
    int32_t _effect = 0;
};
