/*
 * Measures elements through their document's geometry and edits the class attribute as text. Both
 * edits split the text into names to find a whole match, and write the attribute only when
 * something changes.
 */
#include "app/reader/webutil/DOMElement+FoliansAdditions.h"

#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// An element without a document or geometry gets the shared none() object, so callers need no null
// check.
DOMGeometry& geometryOf(const DOMElement* element) {
    DOMDocument* document = element ? element->ownerDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    return geometry ? *geometry : DOMGeometry::none();
}

// Measures that are absent are skipped, leaving 0 if there are none. The fraction is cut off at
// the end, so 24.7 gives 24.
template <class Pick>
int64_t largestSize(const DOMElement* element, Pick pick) {
    if (!element) return 0;
    DOMGeometry& geometry = geometryOf(element);
    double best = 0;
    if (auto s = geometry.clientSize(element)) best = std::max(best, pick(*s));
    if (auto r = geometry.offsetRect(element)) best = std::max(best, pick(r->size));
    if (auto s = geometry.scrollSize(element)) best = std::max(best, pick(*s));
    return int64_t(best);
}

// Space, tab, line feed, carriage return and form feed, as class attributes separate names.
bool isClassWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Split at every whitespace character, so runs of blanks leave empty parts.
std::vector<std::string> splitClasses(const std::string& text) {
    // Starting with one part means even empty text yields one empty name; "a  c" yields "a", an
    // empty part and "c".
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (isClassWhitespace(c)) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

}  // namespace

int64_t trueHeight(const DOMElement* element) {
    return largestSize(element, [](GFSize s) { return s.height; });
}

int64_t trueWidth(const DOMElement* element) {
    return largestSize(element, [](GFSize s) { return s.width; });
}

// The name should be a single class: parts hold no whitespace, so a name with a blank would never
// be found and would be added again on each call.
void appendClass(DOMElement* element, const std::string& name) {
    if (!element || name.empty()) return;
    const std::optional<std::string> text = element->attribute("class");
    if (!text || text->empty()) {
        element->setAttribute_value("class", name);
        return;
    }
    const std::vector<std::string> parts = splitClasses(*text);
    if (std::find(parts.begin(), parts.end(), name) != parts.end()) return;
    element->setAttribute_value("class", *text + " " + name);
}

void removeClass(DOMElement* element, const std::string& name) {
    if (!element) return;
    const std::optional<std::string> text = element->attribute("class");
    if (!text) return;
    std::vector<std::string> parts = splitClasses(*text);
    auto found = std::find(parts.begin(), parts.end(), name);
    if (found == parts.end()) return;
    parts.erase(found);
    std::string joined;
    // Empty parts are joined too, which keeps runs of blanks: "a  b c" without "b" becomes "a  c".
    // Tabs and line feeds turn into spaces, and removing the sole name leaves an empty attribute,
    // not a missing one.
    for (size_t i = 0; i < parts.size(); ++i) joined += (i ? " " : "") + parts[i];
    element->setAttribute_value("class", joined);
}
