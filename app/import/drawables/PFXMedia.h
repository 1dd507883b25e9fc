#pragma once
// The reader of an XHTML `video` or `audio`: a textbook movie info of the
// package's media file with its poster, controls, loop and played span. Its
// children (sources, fallback text) are not read.

#include "app/import/drawables/PFXDrawable.h"

class PFXMedia : public PFXDrawable {
public:
    static Ref<PFXMedia> make() { return adopt(new PFXMedia()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXMedia() = default;
};
