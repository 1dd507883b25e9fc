#pragma once
// A document kind: its element table, the class that reads its text and the one
// that reads processing instructions (by default none is acted on). Kinds derive
// and add work around `readWithState`. One shared object per kind stands in for
// the class.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;
class PFXElementReaderDictionary;
class PFXXmlStreamReaderState;

class PFXXmlDocument : public OBObject {
public:
    static PFXXmlDocument* shared();

    virtual PFXElementReaderDictionary* elementReaders() const { return nullptr; }
    virtual PFXTextReaderClass textReaderClass() const { return nullptr; }
    virtual PFXProcessingInstructionReaderClass processingInstructionReaderClass() const {
        return &readProcessingInstructionFromStream;
    }
    // "readWithState:": false when the state has no text reader, else the stream reader's answer.
    virtual bool readWithState(PFXXmlStreamReaderState* state) const;
    // Processing instructions are passed over.
    static bool readProcessingInstructionFromStream(xmlTextReaderPtr, PFXXmlStreamReaderState*) { return true; }

    static void obRegister(OBRegistry&);

protected:
    PFXXmlDocument() = default;
};
