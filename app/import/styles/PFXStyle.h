#pragma once
// The reader of a `style` element: its CSS text, when its type is "text/css"
// and its media one this reader serves, goes to the current layout's style
// cache. The text is read here, to the element's end tag: no child is read.

#include "app/import/reader/PFXElementReader.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class PFXStyle : public PFXElementReader {
public:
    static Ref<PFXStyle> make() { return adopt(new PFXStyle()); }
    virtual std::vector<std::string> supportedMediaTypes() const;
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    // The text nodes up to the end tag of the element the stream is on, each after one space.
    static std::string collectTextOfCurrentElement(xmlTextReaderPtr stream);

    static void obRegister(OBRegistry&);

protected:
    PFXStyle() = default;
};
