#pragma once
// The `br` reader of a textbook content document: the generic break in each
// layout that processes it, flow first. A column or page break asked for in
// CSS is a paragraph break in the flow layout.

#include "app/import/reader/PFXBreak.h"

class OBRegistry;
class PFQWContentState;

class PFQWBreak : public PFXBreak {
public:
    static Ref<PFQWBreak> make() { return adopt(new PFQWBreak()); }
    // Only while the paginated layout of the content state is current.
    bool canAddColumnBreak() const override;
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFQWBreak() = default;
    // Held only while the break is read: a `br` has no content and no later call needs it.
    Ref<PFQWContentState> mContentState;
};
