#pragma once
// libxml2's functions as the core's XML parser, property-list reader and writer call them, opened on
// first use: a program that links the core but reads and writes no XML (a tool that only talks to a
// daemon) does not load the library before main. Included only by the sources that read or write XML.

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include <string>

#define OB_LIBXML2_FUNCTIONS(F)                                                                                        \
    F(InitParser) F(CreatePushParserCtxt) F(CtxtUseOptions) F(ParseChunk) F(StopParser) F(NewParserCtxt) F(FreeParserCtxt) \
    F(CtxtReadMemory) F(CtxtGetLastError) F(FreeDoc) F(SAXVersion) F(SAX2StartDocument) F(SAX2GetEntity)               \
    F(SAX2GetParameterEntity) F(SAX2GetLineNumber) F(SAX2GetColumnNumber) F(GetUTF8Char)

struct OBLibXML2 {
#define OB_LIBXML2_MEMBER(name) decltype(&::xml##name) name = nullptr;
    OB_LIBXML2_FUNCTIONS(OB_LIBXML2_MEMBER)
#undef OB_LIBXML2_MEMBER
    std::string failure;  // why libxml2 could not be used; empty when it can
    bool available() const { return failure.empty(); }

    // The functions, the library opened and its parser initialised the first time, once per process.
    static const OBLibXML2& shared();
};
