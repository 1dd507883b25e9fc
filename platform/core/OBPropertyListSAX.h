#pragma once
// How the XML property-list reader drives libxml2: its event handler and parse options. A reader of the
// same documents that must take and refuse exactly what it does (the annotations' streamed read) uses them.

#include "platform/core/OBLibXML2.h"

inline constexpr int OBPropertyListXMLParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2's own handler for the document, the DTD and its entity declarations, with the elements, text
// and references sent to the reader's functions; comments and processing instructions are passed over.
inline void obSetPropertyListSAXHandler(xmlSAXHandler& sax, startElementNsSAX2Func start, endElementNsSAX2Func end,
                                        charactersSAXFunc characters, referenceSAXFunc reference) {
    OBLibXML2::shared().SAXVersion(&sax, 2);
    sax.startElementNs = start;
    sax.endElementNs = end;
    sax.characters = characters;
    sax.ignorableWhitespace = characters;
    sax.cdataBlock = characters;
    sax.reference = reference;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
}
