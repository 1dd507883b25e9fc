#pragma once
// The EPUB variant's `header`, `footer`, `div` and `figcaption`: each reads its
// text into a storage of its own (a text-box storage with its unique id and
// CFI anchor), which becomes the element's result; none of it reaches the body.

#include "app/import/reader/PFXElementReader.h"
#include "app/textbook/model/HXWPStorage.h"

class OBRegistry;

class PFEITextContainer : public PFXElementReader {
public:
    static Ref<PFEITextContainer> make() { return adopt(new PFEITextContainer()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    HXWPStorage* storage() const noexcept { return _storage.get(); }

    static void obRegister(OBRegistry&);

private:
    PFEITextContainer() = default;

    Ref<HXWPStorage> _storage;
};
