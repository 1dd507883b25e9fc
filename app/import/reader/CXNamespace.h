#pragma once
// A namespace as the tree walks over parsed documents test it: by the declaration
// found for its URI at a document's root (kept for the last document looked at),
// else by the URI itself. Not for two threads at once. The process keeps the set
// of supported namespace URIs, under the class's lock.

#include "platform/core/OBObject.h"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <string>

class OBRegistry;

class CXNamespace : public OBObject {
public:
    // "initWithUri:" registers the URI as supported; "initUnsupportedNsWithUri:" does not.
    // The URI is borrowed: the caller keeps it alive.
    static Ref<CXNamespace> makeWithUri(const char* uri);
    static Ref<CXNamespace> makeUnsupportedNsWithUri(const char* uri);

    virtual bool containsNode(xmlNodePtr node);
    virtual bool containsAttribute(xmlAttrPtr attribute);
    const char* uri() const noexcept { return _uri; }

    static void registerNamespace(const CXNamespace* ns);
    static bool isNamespaceSupported(const char* uri);
    static bool isPrefixSupportedFromNodeContext(xmlNodePtr node, const char* prefix);
    static bool isPrefixSupportedFromStream(xmlTextReaderPtr stream, const char* prefix);
    static void clearRegisteredNamespaces();

    static void obRegister(OBRegistry&);

protected:
    explicit CXNamespace(const char* uri) : _uri(uri) {}
    bool matches(xmlNsPtr ns, xmlDocPtr doc);

private:
    const char* _uri;
    xmlDocPtr _document = nullptr;
    xmlNsPtr _documentNamespace = nullptr;
};
