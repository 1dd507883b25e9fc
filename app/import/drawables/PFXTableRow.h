#pragma once
// The reader of a `tr`: a row of its table opens (cells start at column 0,
// past the cells hanging from rows above), its `height` in percent of the
// table's height; at its end the cells that end in it stop hanging. Outside a
// table it is skipped.

#include "app/import/reader/PFXElementReader.h"

#include <cstdint>

class OBRegistry;
class PFXHtmlReaderState;

class PFXTableRow : public PFXElementReader {
public:
    static Ref<PFXTableRow> make() { return adopt(new PFXTableRow()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    // "ensureMinimumNumberOfRows:withState:"
    static void ensureMinimumNumberOfRows_withState(uint32_t rows, PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXTableRow() = default;
};
