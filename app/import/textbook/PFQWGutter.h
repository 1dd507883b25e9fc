#pragma once
// The gutter part of an anchored object: the image and text of its gutter item; drawables in it are
// gutter drawables of the flow layout only.

#include "app/import/textbook/PFQWAnchoredDrawableChild.h"

class OBRegistry;

class PFQWGutter : public PFQWAnchoredDrawableChild {
public:
    static Ref<PFQWGutter> make() { return adopt(new PFQWGutter()); }

    static void obRegister(OBRegistry&);

private:
    PFQWGutter() = default;
};
