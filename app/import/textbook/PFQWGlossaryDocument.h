#pragma once
// The entry point of a glossary entry's document read: the state is made on the entry's body and the
// package; the read fills the body's storages and floating infos.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFXXmlStreamReaderState;

class PFQWGlossaryDocument : public OBObject {
public:
    // "readWithState:": YES when the whole document was read; NO without an open entry, when the parser
    // failed or the read was cancelled (what was read so far stays).
    static bool readWithState(PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFQWGlossaryDocument() = default;
};
