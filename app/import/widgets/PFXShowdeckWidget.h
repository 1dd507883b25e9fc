#pragma once
// The reader of a slide-show widget: its bundle becomes a slide-show info's
// show, played on the stage geometry's frame, with its adornment; an
// expanded-only one is shown through the frame wrapper.

#include "app/import/widgets/PFXWidget.h"

class PFXShowdeckWidget : public PFXWidget {
public:
    static Ref<PFXShowdeckWidget> make() { return adopt(new PFXShowdeckWidget()); }

    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXShowdeckWidget() = default;
};
