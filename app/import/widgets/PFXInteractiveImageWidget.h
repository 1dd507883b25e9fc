#pragma once
// The reader of an interactive image: the view part's picture, home view and
// callouts (by their order numbers) become an interactive image info on the
// stage geometry, with its sidebar, controls and adornment. At most
// kMaximumParts callouts are read.

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/widgets/PFXWidgetPartBound.h"

class PFXInteractiveImageWidget : public PFXDrawable, public PFXWidgetPartBound {
public:
    static Ref<PFXInteractiveImageWidget> make() { return adopt(new PFXInteractiveImageWidget()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXInteractiveImageWidget() = default;
};
