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
