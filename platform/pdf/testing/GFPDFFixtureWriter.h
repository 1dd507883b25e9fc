#pragma once
// Writes the small PDF files the PDF layer's tests and benchmarks read, each
// made for one behaviour: "outline" (four pages of searchable text, an outline
// with cycles, named and integer destinations, a URI link, an information
// dictionary), "rotated" (a page turned by −270 with a crop box, drawn in
// flat colours), "password" (user password "pässwörd"), "empty-password"
// (encrypted with an empty user password, copying forbidden), "annotations"
// (highlight, link and popup annotations), "strokes" (rules of known widths),
// "hostile-boxes", "huge-page",
// "cjk-text" (four lines of Japanese, Korean, simplified and traditional Chinese in fonts it does not embed),
// "cut" (the outline file cut short), "pages-N" (N pages of text with an
// outline entry every ten pages), and hostile ones that cost a careless reader
// far more than their size: "claimed-pages" (a root counting 2^31 − 1 pages over
// one), "shared-kids" (Kids naming the level below twice, 20 levels),
// "repeated-kids" (100,000 references to one page, then a second page),
// "deep-tree" (one page under 100 single-kid nodes),
// "nested-forms" (forms drawing the one below twice, 40 levels), "nested-patterns" (tiling patterns
// painting the one below twice, 30 levels), "huge-inline-image" (an inline image of 60,000 × 60,000 pixels),
// "form-flood" (a form of 64 million operators that call no device, in a few KB),
// "content-flood" (28 MB of text operators, compressed) and "glyph-flood"
// (1.2 million glyphs within the content bound).
#include "platform/core/OBError.h"

#include <string>
#include <string_view>
#include <vector>

class OBError;

class GFPDFFixtureWriter {
public:
    static constexpr std::string_view userPassword = "p\xC3\xA4ssw\xC3\xB6rd";
    static constexpr std::string_view ownerPassword = "owner";

    static std::vector<std::string> fixtureNames();
    // False (with the reason) for an unknown name or a file that cannot be written.
    static bool writeFixture(std::string_view name, const std::string& path, Ref<OBError>* error = nullptr);
};
