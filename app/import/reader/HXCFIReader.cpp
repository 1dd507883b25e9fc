/*
 * Turns a CFI string into package steps and one or two inner path readers, writes such strings
 * from their parts, and follows package steps through a libxml2 tree. Parsing cuts the text at
 * "!", then the package side at "/" and the inner side at the commas of a range, and empties the
 * reader if a number overflows. To get from a CFI to a content file, findRefNodeFromRoot reaches
 * the spine reference, lookupIDFrom_inManifest finds its item, and getHrefFromNode reads the path.
 * The nodes handed along belong to the document and are not freed here.
 */
#include "app/import/reader/HXCFIReader.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cctype>
#include <climits>

OB_REGISTERS(HXCFIReader);

namespace {

// The slash before the first step is part of the marker, so what follows it begins with a step
// number.
constexpr std::string_view kMarker = "#epubcfi(/";

// A null ns asks for a node in no namespace, not for one in any namespace. Otherwise the URI is
// compared, so the prefix used in the file doesn't matter.
bool inNamespace(xmlNodePtr node, const char* ns) {
    if (!ns) return !node->ns;
    return node->ns && xmlStrEqual(node->ns->href, BAD_CAST ns);
}

bool isElementNamed(xmlNodePtr node, const char* ns, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name) && inNamespace(node, ns);
}

// The value of the node's first attribute of that name in no namespace, compared without copying.
bool attributeEquals(xmlNodePtr node, const char* name, const std::string& value) {
    // libxml2 returns an allocated string that must be freed here. A missing attribute comes back
    // null and matches no value, not even an empty one.
    xmlChar* found = xmlGetNoNsProp(node, BAD_CAST name);
    const bool equal = found && value == reinterpret_cast<const char*>(found);
    xmlFree(found);
    return equal;
}

// A missing attribute and an empty one both read as "", so callers can't tell them apart.
std::string attribute(xmlNodePtr node, const char* name, const char* ns) {
    xmlChar* found = ns ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST ns) : xmlGetNoNsProp(node, BAD_CAST name);
    std::string out = found ? reinterpret_cast<const char*>(found) : "";
    xmlFree(found);
    return out;
}

// The first element of the document, in document order, whose "id" is the value; walked
// with the tree's own links, so a deep document costs no stack.
xmlNodePtr firstElementWithId(xmlDocPtr doc, const std::string& id) {
    xmlNodePtr node = doc ? xmlDocGetRootElement(doc) : nullptr;
    xmlNodePtr root = node;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && attributeEquals(node, "id", id)) return node;
        // Going to the first child before any sibling gives document order.
        if (xmlNodePtr child = xmlFirstElementChild(node)) {
            node = child;
            continue;
        }
        while (node && node != root && !xmlNextElementSibling(node)) node = node->parent;
        // The climb above ends at the nearest ancestor that has a next sibling. In
        // <r><a><b/></a><c/></r> it goes from b up to a, and the walk goes on at c. Reaching the
        // root means every element has been seen.
        if (!node || node == root) return nullptr;
        node = xmlNextElementSibling(node);
    }
    return nullptr;
}

}  // namespace

// Skips leading whitespace, takes one optional sign and stops at the first character that isn't a
// digit, so "3:10" gives 3. Text without digits counts as a success with value 0; only an overflow
// returns false.
bool HXCFIReader::integerValue(std::string_view text, int64_t* value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint64_t magnitude = 0;
    // The negative side reaches one further, so that INT64_MIN is still accepted.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const uint64_t digit = uint64_t(text[i] - '0');
        // Tested before multiplying, so the magnitude never passes the limit. With
        // 922337203685477580 read so far, a positive number may still take a 7 (the bound is
        // 922337203685477580) but not an 8 (the bound drops to 922337203685477579).
        if (magnitude > (limit - digit) / 10) {
            *value = 0;
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    *value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

// Empty pieces are kept: n separators give n + 1 pieces, and an empty text gives one empty piece.
// The separator must not be empty, or start would stop advancing.
std::vector<std::string> HXCFIReader::split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    for (size_t start = 0;;) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

// Joins a piece ending in "^" with the one after it, putting the separator back and keeping the
// caret: "6", "4[a^", "b]" becomes "6", "4[a^/b]". Joining stops once no more than maxCount pieces
// are left, so 0 sets no such stop.
std::vector<std::string> HXCFIReader::mergeBackArrayComponentsWithEscapeIn(std::vector<std::string> pieces,
                                                                           size_t maxCount, std::string_view separator) {
    if (pieces.size() < 2) return pieces;
    // Working from the back, piece i + 1 has already taken in its own successors, so "a^", "b^",
    // "c" ends up as one piece. Erasing behind i also leaves the indexes still to visit unchanged.
    for (size_t i = pieces.size() - 1; i-- > 0;) {
        if (pieces.size() <= maxCount) break;
        if (!pieces[i].empty() && pieces[i].back() == '^') {
            pieces[i] += std::string(separator) + pieces[i + 1];
            pieces.erase(pieces.begin() + long(i) + 1);
        }
    }
    return pieces;
}

// Leaves *identifier untouched when the index is out of range or the step has no bracket, so
// callers must pass in an empty string to recognise "no identifier".
int64_t HXCFIReader::componentOfArray_atIndex_identifier(const std::vector<std::string>& pieces, uint64_t index,
                                                         std::string* identifier) {
    if (index >= pieces.size()) return 0;
    const std::string& piece = pieces[index];
    const size_t bracket = piece.find('[');
    int64_t number = 0;
    if (bracket == std::string::npos) {
        integerValue(piece, &number);
        return number;
    }
    if (identifier) {
        // Takes what lies between "[" and the last character, then drops the carets. For "4[a^/b]"
        // the bracket is at 1 and the size is 7, so four characters from index 2 give "a^/b", and
        // the result is "a/b". A lone "4[" gives an empty identifier.
        std::string id = piece.size() > bracket + 1 ? piece.substr(bracket + 1, piece.size() - bracket - 2) : std::string();
        std::erase(id, '^');
        *identifier = std::move(id);
    }
    integerValue(std::string_view(piece).substr(0, bracket), &number);
    return number;
}

Ref<HXCFIReader> HXCFIReader::makeWithCFI_error(std::string_view cfi, Ref<OBError>* error) {
    auto reader = adopt(new HXCFIReader());
    reader->parse(cfi, error);
    return reader;
}

void HXCFIReader::clear() {
    _outsidePath.clear();
    _inner = nullptr;
    _rangeMax = nullptr;
}

// Works on a newly made reader, so each early return leaves it empty. The error is set only for a
// missing marker or an overlong text; a wrong number of parts or an overflowing number gives an
// empty reader without an error.
void HXCFIReader::parse(std::string_view cfi, Ref<OBError>* error) {
    const size_t marker = cfi.find(kMarker);
    if (marker == std::string_view::npos || cfi.size() > kMaximumLength) {
        if (error) *error = OBError::make(std::string(HXCFIImportErrorDomain), 0, "invalid CFI.");
        return;
    }
    const size_t bodyStart = marker + kMarker.size();
    // Without this return, a text ending right at the marker would make the length below wrap
    // around.
    if (bodyStart >= cfi.size()) return;
    // Leaves out the last character, the place of the closing ")".
    const std::string_view body = cfi.substr(bodyStart, cfi.size() - bodyStart - 1);
    // More than two parts are accepted only if joining at carets brings them down to two, so
    // "6/4!/2!/4!/6" is given up below.
    std::vector<std::string> pieces = split(body, "!/");
    if (pieces.size() > 2) pieces = mergeBackArrayComponentsWithEscapeIn(std::move(pieces), 2, "!/");
    // Also accepts a "!" with no slash after it, as in "6/4!4/2".
    if (pieces.size() == 1) {
        pieces = split(body, "!");
        if (pieces.size() > 2) pieces = mergeBackArrayComponentsWithEscapeIn(std::move(pieces), 2, "!");
    }
    if (pieces.size() != 2) return;
    _outsidePath = mergeBackArrayComponentsWithEscapeIn(split(pieces[0], "/"), 0, "/");
    // A range holds a shared path and two tails: "4/2,/1:3,/1:10" gives "4/2/1:3" and "4/2/1:10".
    // With any other number of commas the whole text is one path.
    const std::vector<std::string> range = split(pieces[1], ",");
    if (range.size() == 3) {
        _inner = HXCFIInnerPathReader::makeWithInnerCfiFrag(range[0] + range[1]);
        _rangeMax = HXCFIInnerPathReader::makeWithInnerCfiFrag(range[0] + range[2]);
    } else {
        _inner = HXCFIInnerPathReader::makeWithInnerCfiFrag(pieces[1]);
    }
    parseTerminatingStep();
    bool overflowed = (_inner && _inner->overflowed()) || (_rangeMax && _rangeMax->overflowed());
    // Read again only to notice overflow, since componentOfArray_atIndex_identifier returns 0 for
    // such a step, the same as for one without a number. When there is no "[", find gives npos and
    // substr takes the whole step.
    for (const std::string& step : _outsidePath) {
        int64_t ignored = 0;
        overflowed = overflowed || !integerValue(step.substr(0, step.find('[')), &ignored);
    }
    // The last step is left to the inner reader's own overflowed(). Writing i + 1 < size() rather
    // than i < size() - 1 keeps an empty list from wrapping.
    for (const auto* inner : {_inner.get(), _rangeMax.get()})
        for (size_t i = 0; inner && i + 1 < inner->steps().size(); ++i) {
            int64_t ignored = 0;
            overflowed = overflowed || !integerValue(inner->steps()[i].substr(0, inner->steps()[i].find('[')), &ignored);
        }
    // One bad number discards everything, so no caller can follow the part of the path that did
    // parse.
    if (overflowed) clear();
}

// parse() has already called this for a reader from makeWithCFI_error.
void HXCFIReader::parseTerminatingStep() {
    if (_inner) _inner->parseTerminatingStep();
    if (_rangeMax) _rangeMax->parseTerminatingStep();
}

int64_t HXCFIReader::componentAtIndex_identifier(uint64_t index, std::string* identifier) const {
    return componentOfArray_atIndex_identifier(_outsidePath, index, identifier);
}

// A null node gives "", so the result of lookupIDFrom_inManifest can be passed in directly, even
// when nothing was found.
std::string HXCFIReader::getHrefFromNode(xmlNodePtr node, const char* ns) {
    if (!node || attribute(node, "media-type", ns) != "application/xhtml+xml") return {};
    return attribute(node, "href", ns);
}

// When no manifest is passed, it is looked for among the children of the document's root element.
// Returns null if the node has no "idref", there is no manifest, or no item matches; among equal
// ids the first item wins.
xmlNodePtr HXCFIReader::lookupIDFrom_inManifest(xmlNodePtr node, xmlNodePtr manifest, const char* ns) {
    if (!node) return nullptr;
    xmlChar* raw = xmlGetNoNsProp(node, BAD_CAST "idref");
    if (!raw) return nullptr;
    const std::string idref = reinterpret_cast<const char*>(raw);
    xmlFree(raw);
    if (!manifest && node->doc) {
        for (xmlNodePtr child = xmlFirstElementChild(xmlDocGetRootElement(node->doc)); child; child = xmlNextElementSibling(child))
            if (isElementNamed(child, ns, "manifest")) {
                manifest = child;
                break;
            }
    }
    for (xmlNodePtr item = manifest ? xmlFirstElementChild(manifest) : nullptr; item; item = xmlNextElementSibling(item)) {
        if (!isElementNamed(item, ns, "item")) continue;
        xmlAttrPtr id = xmlHasProp(item, BAD_CAST "id");
        if (!id) continue;
        // xmlHasProp finds the attribute whatever its namespace. An attribute shares its leading
        // fields with xmlNode, which is what allows the cast, and the returned content must be
        // freed.
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(id));
        const bool match = value && idref == reinterpret_cast<const char*>(value);
        xmlFree(value);
        if (match) return item;
    }
    return nullptr;
}

// Starts at root and takes one step at a time. The node is only ever replaced by one that exists,
// so a root that isn't null gives a result that isn't null, and a path leading too far ends at the
// nearest node reached. *manifest is written only when counting passes a manifest in the first
// step, so the caller should set it to null beforehand.
xmlNodePtr HXCFIReader::findRefNodeFromRoot(xmlNodePtr root, const HXCFIReader* reader, const char* ns,
                                             xmlNodePtr* manifest) {
    xmlNodePtr node = root;
    if (!reader || !node) return node;
    bool handedBack = false;
    for (uint64_t i = 0; i < reader->componentCount(); ++i) {
        std::string id;
        const int64_t step = reader->componentAtIndex_identifier(i, &id);
        // An identifier wins over the number: first among the node's children, then anywhere in
        // the document. If nothing carries it, the number decides.
        if (!id.empty()) {
            xmlNodePtr found = nullptr;
            for (xmlNodePtr child = xmlFirstElementChild(node); child && !found; child = xmlNextElementSibling(child))
                if (attributeEquals(child, "id", id)) found = child;
            if (!found) found = firstElementWithId(node->doc, id);
            if (found) {
                node = found;
                continue;
            }
        }
        auto visit = [&](xmlNodePtr reached) {
            if (i == 0 && !handedBack && isElementNamed(reached, ns, "manifest")) {
                handedBack = true;
                if (manifest) *manifest = reached;
            }
        };
        // Even steps count elements: 2 is the first child element, 4 the second, 6 the third. A
        // count past the end stays on the last child, which also bounds the loop for huge numbers.
        if (step % 2 == 0) {
            const int64_t count = step / 2;
            xmlNodePtr at = xmlFirstElementChild(node);
            if (!at) continue;
            visit(at);
            for (int64_t k = 1; k < count; ++k) {
                xmlNodePtr next = xmlNextElementSibling(at);
                if (!next) break;
                at = next;
                visit(at);
            }
            node = at;
        } else {
            // Odd steps name the text between elements: 1 lies before the first child element, 3
            // right after it. Step 3 skips (3 - 1) / 2 = 1 element and takes the node that
            // follows.
            int64_t remaining = (step - 1) / 2;
            xmlNodePtr previous = nullptr;
            for (xmlNodePtr child = xmlFirstElementChild(node); child && remaining > 0; child = xmlNextElementSibling(child)) {
                previous = child;
                --remaining;
            }
            // If no text stands at that place, the walk settles on the element before it, or stays
            // where it is when there is none.
            xmlNodePtr candidate = previous ? previous->next : node->children;
            if (candidate && (candidate->type == XML_TEXT_NODE || candidate->type == XML_CDATA_SECTION_NODE)) node = candidate;
            else if (previous) node = previous;
        }
    }
    return node;
}

std::string HXCFIReader::cfiWithFilename(std::string file, std::string base, std::string components) {
    if (file.empty()) return {};
    return file + "#epubcfi(/" + base + "!/" + components + ")";
}

// The steps both paths begin with are written once: "4/2/1:3" and "4/2/1:10" share 4 and 2, which
// gives "/4/2,/1:3,/1:10". A step is compared with its offset, so "1:3" and "1:10" differ as a
// whole.
std::string HXCFIReader::cfiRangeWithFilename(std::string file, std::string base, std::string one, std::string two) {
    const std::vector<std::string> first = split(one, "/"), second = split(two, "/");
    size_t common = 0;
    while (common < first.size() && common < second.size() && first[common] == second[common]) ++common;
    // Puts a slash before each step, so an empty stretch gives "" and each tail can be appended
    // directly to the shared path when parse() reads it back.
    auto join = [](const std::vector<std::string>& steps, size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i < to; ++i) out += "/" + steps[i];
        return out;
    };
    const std::string text = "epubcfi(/" + base + "!" + join(first, 0, common) + "," + join(first, common, first.size()) +
                             "," + join(second, common, second.size()) + ")";
    return file.empty() ? text : file + "#" + text;
}

void HXCFIReader::obRegister(OBRegistry& r) {
    // The lambda is needed for initWithCFI: because a function pointer doesn't carry the default
    // error argument.
    r.def<HXCFIReader, OBObject>("HXCFIReader")
        .exposed("innerPathReader", &HXCFIReader::innerPathReader)
        .exposed("innerPathMaxRangeReader", &HXCFIReader::innerPathMaxRangeReader)
        .exposed("componentCount", &HXCFIReader::componentCount)
        .exposed("componentAtIndex:identifier:", &HXCFIReader::componentAtIndex_identifier)
        .classMethod("initWithCFI:", +[](std::string cfi) { return makeWithCFI_error(cfi); })
        .classMethod("cfiWithFilename:base:innerComponents:", &HXCFIReader::cfiWithFilename)
        .classMethod("cfiRangeWithFilename:base:innerComponents1:innerComponents2:", &HXCFIReader::cfiRangeWithFilename)
        .factory(nullptr);
}
