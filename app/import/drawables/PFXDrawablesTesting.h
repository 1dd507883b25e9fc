/*
 * Reads an XHTML body through a fixed table of element readers and lets a test pick up what they
 * produced. Constructing a Read empties the shared result list, loads the CSS if there is some,
 * and then reads the chapter, so `ok`, count() and result() are ready once the constructor
 * returns. Probe elements fill the list as they close, which puts the results of an inner probe
 * before those of the one around it. The list is a single static, so each new Read discards what
 * the one before it collected.
 */
#pragma once
// For the drawable readers' tests: the XHTML document kind with the drawable
// readers bound to their XHTML and SVG elements, and a `probe` element whose
// reader keeps the results its children gave.

#include "app/import/drawables/PFXGroup.h"
#include "app/import/drawables/PFXImage.h"
#include "app/import/drawables/PFXMath.h"
#include "app/import/drawables/PFXMedia.h"
#include "app/import/drawables/PFXShape.h"
#include "app/import/drawables/PFXShapeWithText.h"
#include "app/import/drawables/PFXSvg.h"
#include "app/import/drawables/PFXSvgAnchor.h"
#include "app/import/drawables/PFXViewport.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXBody.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/reader/PFXSvgTitleReader.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBRegistry.h"

#include <string>
#include <vector>

namespace pfxdrawables {

// Keeps what its children gave, in order, for the test to look at.
class Probe : public PFXFallthroughReader {
public:
    static Ref<Probe> make() { return adopt(new Probe()); }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override {
        // Results are taken at the end of the element because its children have finished by then.
        PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
        if (!media) return;
        // Children that gave a null result are skipped, so an index into the list counts results
        // and not child elements. The stored Ref keeps each object alive after the reading is
        // over.
        for (const auto& child : media->childResults())
            if (child.second) results().push_back(child.second);
    }
    static std::vector<Ref<OBObject>>& results() {
        static std::vector<Ref<OBObject>> seen;
        return seen;
    }
};

class Document : public PFXHtmlDocument {
public:
    static const Document* shared() {
        // The static's initializer runs once, so later calls neither register the two classes
        // again nor build a second table. The document is not deleted and lasts for the whole
        // process.
        static const Document* document = [] {
            // Registered without a factory, since the one instance is made by hand just below.
            OBRegistry::shared().def<Document, PFXHtmlDocument>("TDrawablesDocument").factory(nullptr);
            OBRegistry::shared().def<Probe, PFXFallthroughReader>("TDrawablesProbe").factory([] { return Ref<OBObject>(Probe::make()); });
            return new Document();
        }();
        return document;
    }
    PFXElementReaderDictionary* elementReaders() const override { return _readers.get(); }

private:
    Document() {
        _readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        const char* html = PFXConstants::kXhtmlNamespace;
        const char* svg = PFXConstants::kSvgNamespace;
        // Entries go by local name and namespace together: `a` and `title` below are bound for SVG
        // only, and an XHTML element of the same name does not get those readers.
        _readers->addEntryWithElementName("head", html, &pfxReaderClass<PFXFallthroughReader>);
        _readers->addEntryWithElementName("body", html, &pfxReaderClass<PFXBody>);
        _readers->addEntryWithElementName("p", html, &pfxReaderClass<PFXBlock>);
        _readers->addEntryWithElementName("div", html, &pfxReaderClass<Probe>);
        // Also a probe, so what lies directly inside an `object` lands in the same list as the
        // children of a `div`.
        _readers->addEntryWithElementName("object", html, &pfxReaderClass<Probe>);
        _readers->addEntryWithElementName("img", html, &pfxReaderClass<PFXImage>);
        _readers->addEntryWithElementName("video", html, &pfxReaderClass<PFXMedia>);
        _readers->addEntryWithElementName("audio", html, &pfxReaderClass<PFXMedia>);
        _readers->addEntryWithElementName("aside", html, &pfxReaderClass<PFXShapeWithText>);
        // A stand-in for the widget markup that binds viewports.
        _readers->addEntryWithElementName("section", html, &pfxReaderClass<PFXViewport>);
        _readers->addEntryWithElementName("math", PFXConstants::kMathMLNamespace, &pfxReaderClass<PFXMath>);
        _readers->addEntryWithElementName("image", svg, &pfxReaderClass<PFXImage>);
        _readers->addEntryWithElementName("path", svg, &pfxReaderClass<PFXShape>);
        _readers->addEntryWithElementName("rect", svg, &pfxReaderClass<PFXShape>);
        _readers->addEntryWithElementName("g", svg, &pfxReaderClass<PFXGroup>);
        _readers->addEntryWithElementName("svg", svg, &pfxReaderClass<PFXSvg>);
        _readers->addEntryWithElementName("a", svg, &pfxReaderClass<PFXSvgAnchor>);
        _readers->addEntryWithElementName("title", svg, &pfxReaderClass<PFXSvgTitleReader>);
    }
    Ref<PFXElementReaderDictionary> _readers;
};

// A chapter read by the drawable readers with its CSS in the layout's cache first; the probe's
// results are its `div`s' children's.
struct Read : pfxtest::HtmlRead {
    Read(const std::string& body, std::map<std::string, std::string> files = {}, const std::string& css = "")
        : pfxtest::HtmlRead(pfxtest::xhtml(body), std::move(files)) {
        // Must come before the reading, or results of an earlier test would shift the indexes of
        // this one.
        Probe::results().clear();
        // The styles have to be in place before the chapter is read, because the readers consult
        // them while they handle the elements.
        if (!css.empty()) PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(css, "OPS/c.xhtml", state.get());
        ok = Document::shared()->readWithState(state.get());
    }
    // Null means either an index past the end or a result of another type, and count() tells the
    // two apart. The pointer is borrowed from the shared list, so use it before another Read is
    // made.
    template <class T>
    T* result(size_t index) const {
        const auto& all = Probe::results();
        return index < all.size() ? dynamic_cast<T*>(all[index].get()) : nullptr;
    }
    size_t count() const { return Probe::results().size(); }
    bool ok = false;
};

// Declares the SVG namespace as the default, so that unprefixed inner elements find their SVG
// readers, and binds the xlink prefix for references. Both arguments go in as raw markup, so the
// caller must escape them where needed.
inline std::string svg(const std::string& inner, const std::string& attributes = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + attributes + ">" +
           inner + "</svg>";
}

}  // namespace pfxdrawables
