#pragma once
// The one forward pass over a document: pulls the text reader's nodes, makes a
// reader per element the table binds, keeps the stack of open elements, numbers
// children as CFI steps (elements even, text runs odd; skipped elements too),
// hands text to the text reader class and passes over what no reader wants.

#include "app/import/reader/PFXElementReader.h"

#include <libxml/xmlreader.h>

class OBRegistry;
class PFXElementReaderDictionary;
class PFXXmlStreamReaderState;

class PFXStreamReader : public OBObject {
public:
    // "skipSubtreeWithStream:endNodeType:readerState:": true when passed or the document ended.
    static bool skipSubtreeWithStream(xmlTextReaderPtr stream, int endNodeType, PFXXmlStreamReaderState* state);
    // "readWithElementReaders:textReader:piReader:readerState:": true when the whole document was
    // read and the read was not cancelled.
    static bool readWithElementReaders(PFXElementReaderDictionary* readers, PFXTextReaderClass textReader,
                                       PFXProcessingInstructionReaderClass piReader, PFXXmlStreamReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXStreamReader() = default;
};
