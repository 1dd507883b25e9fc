/*
 * Wraps libxml2's tree links in small lookups that skip everything but elements. The named walks
 * rest on CXNodeIsNamed, which leaves the namespace decision to the CXNamespace passed in, so the
 * same walk serves qualified and unqualified names. Nodes and attributes are returned as pointers
 * into the caller's document, not as copies.
 */
#include "app/import/reader/CXCommon.h"

#include "app/import/reader/OBString+QCXmlString.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <libxml/xpath.h>

OB_REGISTERS(CXCommon);

CXUnqualifiedNamespace* CXCommon::unqualifiedNamespace() {
    // Leaked on purpose of lifetime: the pointer handed out stays valid until the process ends.
    // Sharing it is possible because its tests read only the node or attribute, not the document
    // cache of the base class.
    static CXUnqualifiedNamespace* shared = CXUnqualifiedNamespace::make().leak();  // one for the process
    return shared;
}

xmlNodePtr CXDocumentRootElement(xmlDocPtr document) { return document ? xmlDocGetRootElement(document) : nullptr; }

xmlNodePtr CXFirstChild(xmlNodePtr node) {
    if (!node) {
        RVU_ASSERT_FAILURE("xmlNodePtr CXFirstChild(xmlNodePtr)", "Bad node.");
        return nullptr;
    }
    return xmlFirstElementChild(node);
}

xmlNodePtr CXNextSibling(xmlNodePtr node) {
    if (!node) {
        RVU_ASSERT_FAILURE("xmlNodePtr CXNextSibling(xmlNodePtr)", "Bad node.");
        return nullptr;
    }
    return xmlNextElementSibling(node);
}

// A null namespace matches nothing; to find elements without a namespace, pass the shared
// unqualified one.
bool CXNodeIsNamed(xmlNodePtr node, CXNamespace* ns, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name) && ns &&
           ns->containsNode(node);
}

// Unlike CXFirstChild, a null parent is an ordinary "not found" here and is not reported.
xmlNodePtr CXFirstChildNamed(xmlNodePtr parent, CXNamespace* ns, const char* name) {
    for (xmlNodePtr child = parent ? xmlFirstElementChild(parent) : nullptr; child; child = xmlNextElementSibling(child))
        if (CXNodeIsNamed(child, ns, name)) return child;
    return nullptr;
}

xmlNodePtr CXNextSiblingNamed(xmlNodePtr node, CXNamespace* ns, const char* name) {
    for (xmlNodePtr next = node ? xmlNextElementSibling(node) : nullptr; next; next = xmlNextElementSibling(next))
        if (CXNodeIsNamed(next, ns, name)) return next;
    return nullptr;
}

// The namespace applies to the element only; the attribute is compared by name alone.
xmlNodePtr CXFirstChildNamedWithAttributeValue(xmlNodePtr parent, CXNamespace* ns, const char* name,
                                               const char* attributeName, const char* value) {
    for (xmlNodePtr child = CXFirstChildNamed(parent, ns, name); child; child = CXNextSiblingNamed(child, ns, name)) {
        for (xmlAttrPtr attribute = child->properties; attribute; attribute = attribute->next) {
            if (!xmlStrEqual(attribute->name, BAD_CAST attributeName)) continue;
            // An attribute with no child node does not match, even when the value looked for is
            // empty.
            xmlNodePtr text = attribute->children;
            if (text && text->type == XML_TEXT_NODE && xmlStrEqual(text->content, BAD_CAST value)) return child;
            // The first attribute of that name has decided against this child, so the search goes
            // on with the next sibling.
            break;
        }
    }
    return nullptr;
}

xmlAttrPtr CXAttributeNamed(xmlNodePtr node, CXNamespace* ns, const char* attributeName) {
    if (!node || !ns) return nullptr;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        if (xmlStrEqual(attribute->name, BAD_CAST attributeName) && ns->containsAttribute(attribute)) return attribute;
    return nullptr;
}

// True means the attribute exists, even if its value is empty. When it is missing, the caller's
// string keeps its old content; a null `value` just tests for presence.
bool CXGetAttributeString(xmlNodePtr node, CXNamespace* ns, const char* attributeName, std::string* value) {
    xmlAttrPtr attribute = CXAttributeNamed(node, ns, attributeName);
    if (!attribute) return false;
    if (value) *value = qc_stringWithValueOfXmlAttribute(attribute);
    return true;
}

xmlNodePtr CXFirstNodeForXPath(xmlNodePtr node, const char* expression) {
    if (!node || !node->doc || !expression) return nullptr;
    xmlXPathContextPtr context = xmlXPathNewContext(node->doc);
    if (!context) return nullptr;
    // Makes relative expressions start at this node instead of at the document. No prefixes are
    // registered on the context, so an expression cannot use the document's own prefixes.
    context->node = node;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression, context);
    xmlNodePtr found = nullptr;
    // Expressions that give a number, string or boolean have no node set and so answer null. The
    // first entry may also be an attribute, so check the node's type if the expression can select
    // one.
    if (result && result->nodesetval && result->nodesetval->nodeNr > 0) found = result->nodesetval->nodeTab[0];
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return found;
}

void CXCommon::obRegister(OBRegistry& r) { r.def<CXCommon, OBObject>("CXCommon").factory(nullptr); }
