#pragma once
// A note shown as a marker in the page margin beside its passage.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class DXAnnotation;
class DXAnnotationTheme;

class DXMarginNote : public OBObject {
public:
    static Ref<DXMarginNote> make();
    ~DXMarginNote() override;
    // The same five values; the annotation and the theme are shared.
    Ref<DXMarginNote> copy() const;

    // 0 the left margin; any other value the right one.
    int32_t side() const noexcept { return _side; }
    void setSide(int32_t side) { _side = side; }
    // The top of the passage, in the owner's unscaled coordinates.
    GFFloat yStart() const noexcept { return _yStart; }
    void setYStart(GFFloat y) { _yStart = y; }
    GFFloat xOffset() const noexcept { return _xOffset; }
    void setXOffset(GFFloat x) { _xOffset = x; }
    DXAnnotation* annotation() const noexcept { return _annotation.get(); }
    void setAnnotation(Ref<DXAnnotation> annotation);
    DXAnnotationTheme* theme() const noexcept { return _theme.get(); }
    void setTheme(Ref<DXAnnotationTheme> theme);

    static void obRegister(OBRegistry&);

private:
    DXMarginNote() = default;

    int32_t _side = 0;
    GFFloat _yStart = 0;
    GFFloat _xOffset = 0;
    Ref<DXAnnotation> _annotation;
    Ref<DXAnnotationTheme> _theme;
};
