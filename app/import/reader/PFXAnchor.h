#pragma once
// The reader of `a`: a character run whose target becomes a hyperlink field
// over the text it added, or, for a note reference around one pop-up owner, the
// pop-up source of the footnote its fragment names. A layout-hint anchor keeps
// none of its own text.

#include "app/import/reader/PFXCharacterRun.h"

class OBRegistry;

class PFXAnchor : public PFXCharacterRun {
public:
    static Ref<PFXAnchor> make() { return adopt(new PFXAnchor()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    bool isLayoutHint() const noexcept { return _isLayoutHint; }

    static void obRegister(OBRegistry&);

protected:
    PFXAnchor() = default;

private:
    bool _isLayoutHint = false;
};
