/*
 * Answers false at an element's start so that its content is not read, and has nothing to undo at
 * its end.
 */
#pragma once
// Passes over an element and everything inside it.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;

class PFXStopReadingReader : public PFXElementReader {
public:
    static Ref<PFXStopReadingReader> make() { return adopt(new PFXStopReadingReader()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

protected:
    PFXStopReadingReader() = default;
};
