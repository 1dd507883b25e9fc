#pragma once
// The dual reader of a movie or a sound (`video`, `audio`): the media reader
// in each layout, imported where its placement says. Until that reader is
// there the element falls through.

#include "app/import/textbook/PFQWDualDrawable.h"

class OBRegistry;

class PFQWDualMedia : public PFQWDualDrawable {
public:
    static Ref<PFQWDualMedia> make() { return adopt(new PFQWDualMedia()); }
    const char* subreaderClassName() const override { return "PFXMedia"; }

    static void obRegister(OBRegistry&);

private:
    PFQWDualMedia() = default;
};
