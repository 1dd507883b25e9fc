#pragma once
// The EPUB variant's web widget ("html"): a web info over the widget's data
// bundle inside the package, its figure's image (also inside a link) as the
// placeholder; an expanded-only one with a placeholder is shown through a
// drawables widget whose stage is the image.

#include "app/import/epub/PFEIWidget.h"

class OBRegistry;

class PFEIWeb : public PFEIWidget {
public:
    static Ref<PFEIWeb> make() { return adopt(new PFEIWeb()); }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEIWeb() = default;
};
