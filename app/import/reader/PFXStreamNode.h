#pragma once
// Questions about the node a libxml2 text reader is on, as the hand-written
// document readers (container, package, navigation) ask them.

#include <libxml/xmlreader.h>

#include <optional>
#include <string>

// The attribute of that qualified name, or none.
inline std::optional<std::string> pfxStreamAttribute(xmlTextReaderPtr reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, BAD_CAST name);
    if (!value) return std::nullopt;
    std::string out = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return out;
}

inline bool pfxStreamIsNamed(xmlTextReaderPtr reader, const char* name) {
    return xmlStrEqual(xmlTextReaderConstLocalName(reader), BAD_CAST name);
}

inline bool pfxStreamIsElement(xmlTextReaderPtr reader) { return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT; }

// The end tag of the element open at `depth`.
inline bool pfxStreamIsEndAt(xmlTextReaderPtr reader, int depth) {
    return xmlTextReaderNodeType(reader) == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == depth;
}

// Text libxml2 handed over, freed.
inline std::string pfxStreamOwned(xmlChar* text) {
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

// The element's text, or its inner XML when the text cannot be read.
inline std::string pfxStreamElementText(xmlTextReaderPtr reader) {
    if (xmlChar* text = xmlTextReaderReadString(reader)) return pfxStreamOwned(text);
    return pfxStreamOwned(xmlTextReaderReadInnerXml(reader));
}

// The first attribute with that local name, in document order.
inline std::optional<std::string> pfxStreamFirstAttribute(xmlTextReaderPtr reader, const char* name) {
    std::optional<std::string> found;
    if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return found;
    do {
        if (xmlStrEqual(xmlTextReaderConstLocalName(reader), BAD_CAST name))
            found = std::string(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
    } while (!found && xmlTextReaderMoveToNextAttribute(reader) == 1);
    xmlTextReaderMoveToElement(reader);
    return found;
}

// A `meta` element's "name" and "content", read in order until both are seen.
struct PFXStreamMeta {
    std::optional<std::string> name, content;
};
inline PFXStreamMeta pfxStreamMeta(xmlTextReaderPtr reader) {
    PFXStreamMeta meta;
    if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return meta;
    do {
        const xmlChar* attribute = xmlTextReaderConstName(reader);
        const std::string value = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
        if (xmlStrEqual(attribute, BAD_CAST "name")) meta.name = value;
        else if (xmlStrEqual(attribute, BAD_CAST "content")) meta.content = value;
    } while (!(meta.name && meta.content) && xmlTextReaderMoveToNextAttribute(reader) == 1);
    xmlTextReaderMoveToElement(reader);
    return meta;
}
