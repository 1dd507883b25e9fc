#pragma once
// An SVG definitions document a content document links, read once in one pass
// into the reader state's definition cache: gradients, patterns, markers and
// clip paths by id, a later definition of an id replacing the earlier one.
// The document is outside input: one past kMaximumDocumentBytes is not read;
// definition elements are bounded in depth and count (PFXSvgDefsDocument).

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;
class PFXHtmlReaderState;

class PFXSvgDefs : public OBObject {
public:
    static constexpr uint64_t kMaximumDocumentBytes = 16u << 20;

    // "readSvgDefinitionsFromEntry:readerState:": NO when the entry cannot be opened or read to its end.
    static bool readSvgDefinitionsFromEntry_readerState(std::string_view href, PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXSvgDefs() = default;
};
