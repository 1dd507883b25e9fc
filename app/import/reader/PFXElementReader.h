#pragma once
// What the stream reader asks of the reader of one element occurrence: its
// start (YES reads the content, NO skips it whole) and its end. A delegating
// reader hands its work to another (`delegate`), and then the end call and
// every ancestor search reach that one.

#include "platform/core/OBObject.h"

#include <libxml/xmlreader.h>

class OBRegistry;
class PFXXmlStreamReaderState;

class PFXElementReader : public OBObject {
public:
    virtual bool mapStartElementWithState(PFXXmlStreamReaderState* state) = 0;
    virtual void mapEndElementWithState(PFXXmlStreamReaderState* state) = 0;
    // "PFXElementReaderDelegate": readers that conform answer true and give their delegate.
    virtual bool conformsToElementReaderDelegate() const { return false; }
    virtual PFXElementReader* delegate() const { return nullptr; }

    static void obRegister(OBRegistry&);
};

// A reader class as the element tables name it: what makes one reader per element.
using PFXElementReaderClass = Ref<PFXElementReader> (*)();
template <class Reader>
Ref<PFXElementReader> pfxReaderClass() {
    return Reader::make();
}

// "readTextFromStream:childIndex:readerState:" of a text reader class.
using PFXTextReaderClass = void (*)(xmlTextReaderPtr stream, unsigned childIndex, PFXXmlStreamReaderState* state);
// "readProcessingInstructionFromStream:readerState:" of a processing-instruction reader class.
using PFXProcessingInstructionReaderClass = bool (*)(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state);
