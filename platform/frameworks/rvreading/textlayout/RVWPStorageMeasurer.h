#pragma once
// Measures text without a page: a storage laid out alone at a width (its size),
// or a string in a paragraph style set as one line (its typographic width,
// ascent and descent).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string_view>

class OBRegistry;
class RVSStyle;
class RVWPStorage;

class RVWPStorageMeasurer : public OBObject {
public:
    static Ref<RVWPStorageMeasurer> makeWithStorage(RVWPStorage* storage);
    // "initWithString:paragraphStyle:": the string in a scratch storage of the style's context.
    static Ref<RVWPStorageMeasurer> makeWithString_paragraphStyle(std::string_view string, RVSStyle* paragraphStyle);

    // The size the text takes at the width, as tall as its lines.
    GFSize sizeForWidth(double width);
    // The text as one line (its first line when it has breaks): the width; ascent and descent through
    // the pointers. No text is an empty line: width 0, the style's font's ascent and descent.
    double oneLineTypographicBounds(double* ascent, double* descent);

    static void obRegister(OBRegistry&);

private:
    RVWPStorageMeasurer() = default;
    Ref<RVWPStorage> _storage;
    Ref<RVSStyle> _paragraphStyle;
};
