/*
 * Copies libxml2's strings, attribute values and node contents into std::string, so that callers
 * have no libxml2 memory to free. Values that libxml2 allocates go through one helper that copies
 * and releases them.
 */
#include "app/import/reader/OBString+QCXmlString.h"

#include <cctype>

namespace {

// Takes ownership of `text`: it is copied and then freed, so it must be a string libxml2 allocated
// for the caller, not one that belongs to the document.
std::string taken(xmlChar* text) {
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

}  // namespace

std::optional<std::string> qc_stringWithXmlString(const xmlChar* text) {
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text));
}

std::string qc_stringWithValueOfXmlAttribute(xmlAttrPtr attribute) {
    if (!attribute || !attribute->children) return {};
    return taken(xmlNodeListGetString(attribute->doc, attribute->children, 1));
}

std::string qc_stringWithContentOfXmlNode(xmlNodePtr node) { return node ? taken(xmlNodeGetContent(node)) : std::string(); }

std::optional<std::string> qc_stringFromXmlNode(xmlNodePtr node, const char* ns, const char* attributeName) {
    if (!node || !attributeName) return std::nullopt;
    // The two calls are not interchangeable: xmlGetNoNsProp does not find an attribute that has a
    // namespace.
    xmlChar* value = ns ? xmlGetNsProp(node, BAD_CAST attributeName, BAD_CAST ns) : xmlGetNoNsProp(node, BAD_CAST attributeName);
    if (!value) return std::nullopt;
    return taken(value);
}

std::vector<std::string> qc_componentsSeparatedByWhitespace(std::string_view text) {
    // Starting with one empty component gives the edge cases without special handling: " a "
    // yields "", "a" and "".
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size();) {
        if (!std::isspace(static_cast<unsigned char>(text[i]))) {
            out.back() += text[i++];
            continue;
        }
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        out.emplace_back();
    }
    return out;
}
