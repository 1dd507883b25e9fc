#pragma once
// Walks over parsed documents: element children and siblings, by name in a
// namespace, attributes, and the first node of an XPath expression. Every walk
// is a loop over the tree's own links. Also the one shared unqualified namespace.

#include "app/import/reader/CXUnqualifiedNamespace.h"

#include <libxml/tree.h>

#include <string>

class OBRegistry;

class CXCommon : public OBObject {
public:
    static CXUnqualifiedNamespace* unqualifiedNamespace();
    static void obRegister(OBRegistry&);

private:
    CXCommon() = default;
};

xmlNodePtr CXDocumentRootElement(xmlDocPtr document);
// A null node is reported ("Bad node.") and answers null.
xmlNodePtr CXFirstChild(xmlNodePtr node);
xmlNodePtr CXNextSibling(xmlNodePtr node);
xmlNodePtr CXFirstChildNamed(xmlNodePtr parent, CXNamespace* ns, const char* name);
xmlNodePtr CXNextSiblingNamed(xmlNodePtr node, CXNamespace* ns, const char* name);
// Looks only at each candidate's first attribute of that name, and at its first text child.
xmlNodePtr CXFirstChildNamedWithAttributeValue(xmlNodePtr parent, CXNamespace* ns, const char* name,
                                               const char* attributeName, const char* value);
bool CXNodeIsNamed(xmlNodePtr node, CXNamespace* ns, const char* name);
xmlAttrPtr CXAttributeNamed(xmlNodePtr node, CXNamespace* ns, const char* attributeName);
bool CXGetAttributeString(xmlNodePtr node, CXNamespace* ns, const char* attributeName, std::string* value);
// Never called with text from a package: callers compare outside values themselves.
xmlNodePtr CXFirstNodeForXPath(xmlNodePtr node, const char* expression);
