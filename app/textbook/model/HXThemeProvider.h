#pragma once
// What the document root hands to the text, image and highlight rendering so
// they draw in the reading theme's colours. This fixed provider answers black
// text on white; the document view's provider follows the reader's theme.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cstdint>

class OBRegistry;

class HXThemeProvider : public OBObject {
public:
    static Ref<HXThemeProvider> make() { return adopt(new HXThemeProvider()); }

    // Dispatched: the theme-following provider answers from its theme.
    Ref<RVUColor> backgroundColor();  // "backgroundColor": opaque white
    Ref<RVUColor> textColor();        // "textColor": opaque black
    bool forceThemeColors();          // "forceThemeColors"
    bool shouldInvertContent();       // "shouldInvertContent"
    int64_t annotationPageTheme();    // "annotationPageTheme": 4, the plain white page's look
    int64_t annotationBlendMode();    // "annotationBlendMode": 0, normal blending

    static void obRegister(OBRegistry&);

protected:
    HXThemeProvider();

private:
    Ref<RVUColor> impl_backgroundColor() { return _backgroundColor; }
    Ref<RVUColor> impl_textColor() { return _textColor; }
    bool impl_forceThemeColors() { return false; }
    bool impl_shouldInvertContent() { return false; }
    int64_t impl_annotationPageTheme() { return 4; }
    int64_t impl_annotationBlendMode() { return 0; }

    Ref<RVUColor> _backgroundColor;
    Ref<RVUColor> _textColor;
};
