#pragma once
// The entry point of an EPUB-variant document read: the reader state made on
// the node's flow body and the package; the read fills the flow body.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFXXmlStreamReaderState;

class PFEIContentDocument : public OBObject {
public:
    // "readWithState:": YES when the document was read; NO without an open entry, when the parser failed
    // or the read was cancelled (what was read so far stays).
    static bool readWithState(PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFEIContentDocument() = default;
};
