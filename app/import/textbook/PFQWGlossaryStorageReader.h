#pragma once
// The common part of the glossary's definition, related-terms and index-links readers: the element is no
// block of its own; it points itself, and so everything read inside it, at one storage of the entry body, and
// keeps the paragraph breaks of that storage's blocks apart from the others'.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/textbook/PFQWGlossaryState.h"

template <PFQWGlossaryStorage Storage>
class PFQWGlossaryStorageReader : public PFXElementReader {
public:
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override {
        if (auto* glossary = dynamic_cast<PFQWGlossaryState*>(state)) glossary->enterStorageWithCurrentElement(Storage);
        return true;
    }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override {
        if (auto* glossary = dynamic_cast<PFQWGlossaryState*>(state)) glossary->leaveStorageWithCurrentElement(Storage);
    }

protected:
    PFQWGlossaryStorageReader() = default;
};
