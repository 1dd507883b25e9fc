#pragma once
// The dual reader of a group (SVG `g`, "application/x-folians+group" objects):
// the group reader in each layout; the drawables inside follow its placement.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualGroup : public PFQWDualDrawable {
public:
    static Ref<PFQWDualGroup> make() { return adopt(new PFQWDualGroup()); }
    const char* subreaderClassName() const override { return "PFXGroup"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualGroup() = default;
};
