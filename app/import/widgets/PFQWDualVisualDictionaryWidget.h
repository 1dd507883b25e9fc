#pragma once
// The dual reader of an interactive image: the interactive image reader in each layout its placement imports it into.

#include "app/import/textbook/PFQWDualDrawable.h"
#include "app/import/widgets/PFXInteractiveImageWidget.h"

class OBRegistry;

class PFQWDualVisualDictionaryWidget : public PFQWDualDrawable {
public:
    static Ref<PFQWDualVisualDictionaryWidget> make() { return adopt(new PFQWDualVisualDictionaryWidget()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<PFXInteractiveImageWidget>; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualVisualDictionaryWidget() = default;
};
