/*
 * Answers the theme questions by sending each public call through the object runtime under its
 * selector name, so a subclass that registers the same names can answer with its own values. Both
 * colours are built once in the constructor, and the same objects are handed out on every call.
 */
#include "HXThemeProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(HXThemeProvider);

HXThemeProvider::HXThemeProvider()
    : _backgroundColor(RVUColor::colorWithRed_green_blue_alpha(1, 1, 1, 1)),
      _textColor(RVUColor::colorWithRed_green_blue_alpha(0, 0, 0, 1)) {}

// The string sent here must equal the one registered in obRegister, and the type given to obSend
// must match the return type of the impl_ method behind it.
Ref<RVUColor> HXThemeProvider::backgroundColor() { return obSend<Ref<RVUColor>>(this, OB_SEL("backgroundColor")); }
Ref<RVUColor> HXThemeProvider::textColor() { return obSend<Ref<RVUColor>>(this, OB_SEL("textColor")); }
bool HXThemeProvider::forceThemeColors() { return obSend<bool>(this, OB_SEL("forceThemeColors")); }
bool HXThemeProvider::shouldInvertContent() { return obSend<bool>(this, OB_SEL("shouldInvertContent")); }
int64_t HXThemeProvider::annotationPageTheme() { return obSend<int64_t>(this, OB_SEL("annotationPageTheme")); }
int64_t HXThemeProvider::annotationBlendMode() { return obSend<int64_t>(this, OB_SEL("annotationBlendMode")); }

void HXThemeProvider::obRegister(OBRegistry& r) {
    r.def<HXThemeProvider, OBObject>("HXThemeProvider")
        .dispatched("backgroundColor", &HXThemeProvider::impl_backgroundColor)
        .dispatched("textColor", &HXThemeProvider::impl_textColor)
        .dispatched("forceThemeColors", &HXThemeProvider::impl_forceThemeColors)
        .dispatched("shouldInvertContent", &HXThemeProvider::impl_shouldInvertContent)
        .dispatched("annotationPageTheme", &HXThemeProvider::impl_annotationPageTheme)
        .dispatched("annotationBlendMode", &HXThemeProvider::impl_annotationBlendMode);
}
