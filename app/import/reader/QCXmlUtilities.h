#pragma once
// The import bundle's XML resources, and the stream checks (which accept everything).

#include "platform/core/OBObject.h"

#include <libxml/xmlreader.h>

#include <string>

class OBRegistry;

class QCXmlUtilities : public OBObject {
public:
    // "bundlePathForXmlResource:": the "xml.gz" resource, else the "xml" one; "" for neither.
    static std::string bundlePathForXmlResource(const std::string& name);
    static bool checkStreamNamespace(xmlTextReaderPtr, const char*) { return true; }
    static bool checkStreamName(xmlTextReaderPtr, const char*) { return true; }
    static bool checkStreamNamespaceAndName(xmlTextReaderPtr stream, const char* name, const char* ns) {
        return checkStreamNamespace(stream, ns) && checkStreamName(stream, name);
    }

    static void obRegister(OBRegistry&);

private:
    QCXmlUtilities() = default;
};
