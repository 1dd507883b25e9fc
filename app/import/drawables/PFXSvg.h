#pragma once
// The reader of an SVG `svg`: the drawables read inside it become its result
// (one, or an array of several), each with the `svg`'s title as its sibling
// title and its `href` as its link.

#include "app/import/drawables/PFXDrawable.h"

class RVDDrawableInfo;

class PFXSvg : public PFXDrawable {
public:
    static Ref<PFXSvg> make() { return adopt(new PFXSvg()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    void _addAlternateDescription_toChildInfo(const std::string& description, RVDDrawableInfo* info) const;
    void _addURLToChildInfo(RVDDrawableInfo* info) const;

    const std::string& URL() const noexcept { return _URL; }
    void setURL(std::string url) { _URL = std::move(url); }

    static void obRegister(OBRegistry&);

private:
    PFXSvg() = default;
    std::string _URL;
};
