#pragma once
// The reader of an SVG `a`: the drawables read inside it go up to the element
// around it, each linked to the anchor's `href`.

#include "app/import/reader/PFXElementReader.h"

#include <string>

class OBRegistry;

class PFXSvgAnchor : public PFXElementReader {
public:
    static Ref<PFXSvgAnchor> make() { return adopt(new PFXSvgAnchor()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    const std::string& URL() const noexcept { return _URL; }
    void setURL(std::string url) { _URL = std::move(url); }

    static void obRegister(OBRegistry&);

private:
    PFXSvgAnchor() = default;
    std::string _URL;
};
