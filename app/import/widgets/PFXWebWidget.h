#pragma once
// The reader of a web widget: its bundle (or its starting file) becomes a web
// info's source, with its stage, exposure and network policies; an
// expanded-only one is shown through the frame wrapper.

#include "app/import/widgets/PFXWidget.h"

class PFXWebWidget : public PFXWidget {
public:
    static Ref<PFXWebWidget> make() { return adopt(new PFXWebWidget()); }

    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXWebWidget() = default;
};
