#pragma once
// A layer with no plane of its own: it draws no background, contents, border or
// shadow, and its sublayers keep their 3-D placement through it. The renderer
// composes their transforms with its own (and with any transform layers above)
// in three dimensions and flattens them only into the first ordinary layer
// above, so two turns about y that cancel show the sublayer face on, and a
// superlayer's perspective sees their depth. Its opacity and hidden flag apply
// to each sublayer; a single-sided sublayer turned away through it is skipped.

#include "platform/ui/UXLayer.h"

class UXTransformLayer : public UXLayer {
public:
    static Ref<UXTransformLayer> make();
    static void obRegister(OBRegistry&);

protected:
    UXTransformLayer();
};
