#pragma once
// The entry point of a chapter tile's table-of-contents page read: the state holds the node body, the tile
// and the package; the read fills the body's one page.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFXXmlStreamReaderState;

class PFQWTocConfig : public OBObject {
public:
    // "readWithState:": YES when the whole document was read; NO without a stream, when the parser failed or
    // the read was cancelled (what was read so far stays). Timed as "RarozAro:TocConfig".
    static bool readWithState(PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFQWTocConfig() = default;
};
