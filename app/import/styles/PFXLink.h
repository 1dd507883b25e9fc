#pragma once
// The reader of a document's `link`: an SVG definitions document is read into
// the definition cache; any other type is read as a style sheet when its media
// is one this reader serves (no media: always). A `link` has no content.

#include "app/import/reader/PFXElementReader.h"

#include <string>
#include <vector>

class OBRegistry;

class PFXLink : public PFXElementReader {
public:
    static Ref<PFXLink> make() { return adopt(new PFXLink()); }
    virtual std::vector<std::string> supportedCssMediaTypes() const;
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    static void obRegister(OBRegistry&);

protected:
    PFXLink() = default;
};
