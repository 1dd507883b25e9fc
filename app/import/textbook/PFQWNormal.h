#pragma once
// The normal part of an anchored object: the drawable shown in the paginated layout.

#include "app/import/textbook/PFQWAnchoredDrawableChild.h"

class OBRegistry;

class PFQWNormal : public PFQWAnchoredDrawableChild {
public:
    static Ref<PFQWNormal> make() { return adopt(new PFQWNormal()); }

    static void obRegister(OBRegistry&);

private:
    PFQWNormal() = default;
};
