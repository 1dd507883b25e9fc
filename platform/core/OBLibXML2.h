#pragma once
// libxml2's functions as the core's XML parser, property-list reader and writer call them, opened on
// first use: a program that links the core but reads and writes no XML (a tool that only talks to a
// daemon) does not load the library before main. Included only by the sources that read or write XML.

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include "platform/core/OBSharedLibrary.h"

#include <string>

#define OB_LIBXML2_FUNCTIONS(F, P) \
    F(P, InitParser) F(P, CreatePushParserCtxt) F(P, CtxtUseOptions) F(P, ParseChunk) \
    F(P, StopParser) F(P, NewParserCtxt) F(P, FreeParserCtxt) F(P, CtxtReadMemory) \
    F(P, CtxtGetLastError) F(P, FreeDoc) F(P, SAXVersion) F(P, SAX2StartDocument) \
    F(P, SAX2GetEntity) F(P, SAX2GetParameterEntity) F(P, SAX2GetLineNumber) \
    F(P, SAX2GetColumnNumber) F(P, GetUTF8Char)

OB_SHARED_FUNCTIONS(OBLibXML2Functions, "libxml2.so.2", xml, OB_LIBXML2_FUNCTIONS);

struct OBLibXML2 : OBLibXML2Functions {
    // The functions, the library opened and its parser initialised the first time, once per process.
    static const OBLibXML2& shared();
};
