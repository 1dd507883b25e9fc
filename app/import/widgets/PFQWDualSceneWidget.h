#pragma once
// The dual reader of a 3-D scene widget: the scene reader in each layout its placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/widgets/PFXSceneWidget.h"

class OBRegistry;

class PFQWDualSceneWidget : public PFQWDualDrawable {
public:
    static Ref<PFQWDualSceneWidget> make() { return adopt(new PFQWDualSceneWidget()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXSceneWidget>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualSceneWidget() = default;
};
