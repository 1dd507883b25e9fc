/*
 * Finds a document's writing mode from the body's hoisting attribute, then the body's computed
 * style, or the root element's style when there is no body.
 */
#include "app/reader/webutil/DOMDocument+FoliansAdditions.h"

#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"

std::optional<std::string> flWritingMode(const DOMDocument* document) {
    if (!document) return std::nullopt;
    if (const DOMElement* body = document->body()) {
        // The attribute must be read first, since the body's own computed style would hide the
        // hoisted mode.
        std::string hoisted = body->getAttribute(std::string(FLHoistWritingModeAttribute));
        if (!hoisted.empty()) return hoisted;
        return flWritingMode(static_cast<const DOMNode*>(body));
    }
    return flWritingMode(static_cast<const DOMNode*>(document->documentElement()));
}

bool isVertical(const DOMDocument* document) {
    const std::optional<std::string> mode = flWritingMode(document);
    return mode && obHasPrefix(*mode, "vertical-");
}
