/*
 * Holds the measurements of one highlighted line and exposes its rectangles, underline settings
 * and flags to the runtime by name; the image and the layer are not registered.
 */
#include "app/reader/annotations/views/DXHighlightLine.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(DXHighlightLine);

Ref<DXHighlightLine> DXHighlightLine::make() { return adopt(new DXHighlightLine()); }

// The destructor and the two Ref setters are defined here because GFImage and UXLayer are complete
// types in this file, while the header only declares them.
DXHighlightLine::~DXHighlightLine() = default;

void DXHighlightLine::setMultiplyImage(Ref<GFImage> image) { _multiplyImage = std::move(image); }

void DXHighlightLine::setContentLayer(Ref<UXLayer> layer) { _contentLayer = std::move(layer); }

void DXHighlightLine::obRegister(OBRegistry& r) {
    using C = DXHighlightLine;
    r.def<C, OBObject>("DXHighlightLine")
        .property("fullLineRect", &C::fullLineRect, &C::setFullLineRect)
        .property("currentLineRect", &C::currentLineRect, &C::setCurrentLineRect)
        .property("underlinePosition", &C::underlinePosition, &C::setUnderlinePosition)
        .property("underlineDirection", &C::underlineDirection, &C::setUnderlineDirection)
        .property("lightenBlend", &C::lightenBlend, &C::setLightenBlend)
        .property("includesCapSpace", &C::includesCapSpace, &C::setIncludesCapSpace)
        .property("isSingleWord", &C::isSingleWord, &C::setIsSingleWord);
}
