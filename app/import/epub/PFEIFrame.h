#pragma once
// The EPUB variant's frame widget: the one drawable of its figure (an image, a
// movie or sound, a table, a viewport) becomes the stage of a drawables widget.
// An expanded-only movie with a poster shows the poster on the page and the
// movie when opened.

#include "app/import/epub/PFEIWidget.h"

class OBRegistry;

class PFEIFrame : public PFEIWidget {
public:
    static Ref<PFEIFrame> make() { return adopt(new PFEIFrame()); }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFEIFrame() = default;
};
