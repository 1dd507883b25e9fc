#pragma once
// The reader of a 3-D scene widget: its scene file becomes a scene info on the
// stage geometry, with its stage colour, preview image and rotation settings,
// shown in a frame widget that carries the adornment.

#include "app/import/widgets/PFXWidget.h"

class PFXSceneWidget : public PFXWidget {
public:
    static Ref<PFXSceneWidget> make() { return adopt(new PFXSceneWidget()); }

    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXSceneWidget() = default;
};
