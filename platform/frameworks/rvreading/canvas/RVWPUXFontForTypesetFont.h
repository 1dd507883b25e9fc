#pragma once
// The toolkit font of a typesetting font: what text views and the editor show
// for text the layout set. Here, with the toolkit, so the text layout links none.

#include "platform/core/OBObject.h"

class GFFont;
class UXFont;

// Null for null.
Ref<UXFont> RVWPUXFontForTypesetFont(const GFFont* font);
