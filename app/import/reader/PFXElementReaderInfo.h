#pragma once
// One binding of an element table: a local name, a namespace (or none) and the
// reader class made for each such element (or none: the element is skipped).

#include "app/import/reader/PFXElementReader.h"

#include <libxml/xmlstring.h>

class OBRegistry;

class PFXElementReaderInfo : public OBObject {
public:
    // "initWithElementName:elementNamespace:mappingClass:": none without a name. The names are
    // borrowed: table constants, or copies the table keeps.
    static Ref<PFXElementReaderInfo> makeWithElementName(const xmlChar* name, const xmlChar* ns,
                                                         PFXElementReaderClass mappingClass);
    const xmlChar* elementName() const noexcept { return _name; }
    const xmlChar* elementNamespace() const noexcept { return _namespace; }
    PFXElementReaderClass mappingClass() const noexcept { return _mappingClass; }

    static void obRegister(OBRegistry&);

private:
    PFXElementReaderInfo(const xmlChar* name, const xmlChar* ns, PFXElementReaderClass mappingClass)
        : _name(name), _namespace(ns), _mappingClass(mappingClass) {}
    const xmlChar* _name;
    const xmlChar* _namespace;
    PFXElementReaderClass _mappingClass;
};
