#pragma once
// The reader of a `td` or `th`: the cell's content is read like a body into a
// scratch storage, which at the end becomes the rich-text value of the cell at
// the table's next free place, with its spans merged, its borders decided
// edge by edge and its background, padding, wrapping and vertical alignment in
// its style. Outside a table it is skipped.

#include "app/import/reader/PFXElementReader.h"

#include "platform/frameworks/rvreading/styles/RVDStroke.h"

class OBRegistry;
class PFSPropertySet;
class PFXHtmlReaderState;

class PFXTableCell : public PFXElementReader {
public:
    static Ref<PFXTableCell> make() { return adopt(new PFXTableCell()); }
    // "mapStrokeProperty:propertySet:readerState:": the border the property says, or none when it says none.
    static Ref<RVDStroke> mapStrokeProperty_propertySet_readerState(const char* property, const PFSPropertySet* set,
                                                                    PFXHtmlReaderState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

private:
    PFXTableCell() = default;
    Ref<PFXElementReader> _bodyMapper;
};
