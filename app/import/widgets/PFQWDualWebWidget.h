#pragma once
// The dual reader of a web widget: the web widget reader in each layout its placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/widgets/PFXWebWidget.h"

class OBRegistry;

class PFQWDualWebWidget : public PFQWDualDrawable {
public:
    static Ref<PFQWDualWebWidget> make() { return adopt(new PFQWDualWebWidget()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXWebWidget>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualWebWidget() = default;
};
