#pragma once
// Reads one element of a textbook content document into both layouts: one
// subreader per layout runs the element's generic reader, flow first, then
// paginated, each only where the layout processes the element. The entry's
// flag per layout records whether its content is read there.

#include "app/import/reader/PFXElementReader.h"

class OBRegistry;
class PFQWContentState;
class PFQWStackEntry;

class PFQWDualReader : public PFXElementReader {
public:
    // "subreaderClass": none here.
    virtual PFXElementReaderClass subreaderClass() const { return nullptr; }
    // A subreader found by class name (it comes with a library above this one). Until that class
    // is there, the element falls through: its content is read as its parent's is.
    virtual const char* subreaderClassName() const { return nullptr; }
    // None while no layout is current.
    PFXElementReader* currentSubreaderWithState(const PFQWContentState* state) const;
    virtual bool shouldImportInCurrentLayoutWithState(PFQWContentState*) const { return true; }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // A line of the paginated text starts at the current storage's end.
    static void addLineBreakHintWithState(PFQWContentState* state);

    static void obRegister(OBRegistry&);

protected:
    PFQWDualReader() = default;

private:
    void makeSubreaders();
    // The flow layout of an element its flow subreader did not take, by the anchored object around it.
    bool flowTakesRefusedElement(PFQWStackEntry* entry);
    // A gutter title's text box hands its storage to the anchored drawable around it.
    static void giveGutterTitleStorage(PFQWContentState* state);

    Ref<PFXElementReader> _paginatedSubreader;
    Ref<PFXElementReader> _flowSubreader;
    bool _overridden = false;
    bool _gutterTitleShape = false;
    bool _standIn = false;  // the subreaders fall through while the named class is not there
};

// A dual reader over the generic reader Reader; the registered ones name theirs.
template <class Reader>
class PFQWDualOf : public PFQWDualReader {
public:
    static Ref<PFQWDualOf> make() { return adopt(new PFQWDualOf()); }
    PFXElementReaderClass subreaderClass() const override { return &pfxReaderClass<Reader>; }

private:
    PFQWDualOf() = default;
};
