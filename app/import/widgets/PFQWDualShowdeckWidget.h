#pragma once
// The dual reader of a slide-show widget: the slide-show reader in each layout its placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/widgets/PFXShowdeckWidget.h"

class OBRegistry;

class PFQWDualShowdeckWidget : public PFQWDualDrawable {
public:
    static Ref<PFQWDualShowdeckWidget> make() { return adopt(new PFQWDualShowdeckWidget()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXShowdeckWidget>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualShowdeckWidget() = default;
};
