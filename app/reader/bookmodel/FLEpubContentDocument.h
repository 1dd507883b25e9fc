#pragma once
// What the parser reads from a book's content documents: the page size a
// fixed-layout document declares in its viewport `meta`, and the CFIs of the
// table-of-contents page's linking elements.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FLEpubXMLDocument;

struct FLEpubViewportSize {
    int64_t width = 0;
    int64_t height = 0;
};

struct FLEpubContentDocument {
    // The width and height of `<meta name="viewport" content="width=…, height=…">`;
    // none when the document has no viewport with both.
    static std::optional<FLEpubViewportSize> viewportSize(const FLEpubXMLDocument& document);

    // (CFI, id) of every element with an id that is a link or contains one, in
    // document order, as CFIs of the document at that spine position.
    static std::vector<std::pair<std::string, std::string>> linkElementCFIs(const FLEpubXMLDocument& document,
                                                                           int64_t spineStep, int64_t ordinal,
                                                                           const std::string& idref);
};
