#pragma once
// The look of drawables from their CSS: the root of the graphic mappers, with
// class operations only. The frame measurements of gutter drawables
// (`PFXFrameStyle`) build on it; strokes, fills, shadows and line ends come
// with the drawable readers.

#include "platform/core/OBObject.h"

class OBRegistry;

class PFXGraphicStyle : public OBObject {
public:
    static void obRegister(OBRegistry&);

protected:
    PFXGraphicStyle() = default;
};
