/*
 * Decides whether nodes belong to a namespace and keeps the process-wide set of supported URIs.
 * The two are independent: matching compares declarations and URIs without looking at the set,
 * while the prefix tests resolve a prefix to its URI and then ask the set.
 */
#include "app/import/reader/CXNamespace.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <mutex>
#include <set>

OB_REGISTERS(CXNamespace);

namespace {

std::mutex& classLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::string>& supported() {
    // Allocated once and not destroyed, so it stays usable while other statics are torn down at
    // exit.
    static std::set<std::string>* uris = new std::set<std::string>();
    return *uris;
}

}  // namespace

Ref<CXNamespace> CXNamespace::makeWithUri(const char* uri) {
    Ref<CXNamespace> ns = adopt(new CXNamespace(uri));
    registerNamespace(ns.get());
    return ns;
}

Ref<CXNamespace> CXNamespace::makeUnsupportedNsWithUri(const char* uri) { return adopt(new CXNamespace(uri)); }

bool CXNamespace::matches(xmlNsPtr ns, xmlDocPtr doc) {
    if (!ns || !_uri) return false;
    // The root is searched again only when the document changes. A declaration made deeper in the
    // tree, or a second prefix for the same URI, fails the pointer comparison below and is matched
    // by its URI text instead.
    if (doc != _document) {
        _document = doc;
        xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
        _documentNamespace = root ? xmlSearchNsByHref(doc, root, BAD_CAST _uri) : nullptr;
    }
    return ns == _documentNamespace || xmlStrEqual(ns->href, BAD_CAST _uri);
}

bool CXNamespace::containsNode(xmlNodePtr node) { return node && matches(node->ns, node->doc); }
bool CXNamespace::containsAttribute(xmlAttrPtr attribute) { return attribute && matches(attribute->ns, attribute->doc); }

void CXNamespace::registerNamespace(const CXNamespace* ns) {
    // A namespace without a URI, such as the unqualified one, is not entered in the set.
    if (!ns || !ns->_uri) return;
    std::lock_guard hold(classLock());
    // The set stores its own copy of the text, so an entry does not depend on the borrowed
    // pointer.
    supported().insert(ns->_uri);
}

bool CXNamespace::isNamespaceSupported(const char* uri) {
    if (!uri) return false;
    std::lock_guard hold(classLock());
    return supported().count(uri) > 0;
}

bool CXNamespace::isPrefixSupportedFromNodeContext(xmlNodePtr node, const char* prefix) {
    if (!node) return false;
    // A null prefix looks up the default namespace in scope at the node; an unbound prefix answers
    // false.
    xmlNsPtr ns = xmlSearchNs(node->doc, node, BAD_CAST prefix);
    return ns && isNamespaceSupported(reinterpret_cast<const char*>(ns->href));
}

bool CXNamespace::isPrefixSupportedFromStream(xmlTextReaderPtr stream, const char* prefix) {
    if (!stream) return false;
    xmlChar* uri = xmlTextReaderLookupNamespace(stream, BAD_CAST prefix);
    const bool answer = uri && isNamespaceSupported(reinterpret_cast<const char*>(uri));
    // The reader returns an allocated string that the caller must free, so it is released only
    // after the lookup has used it.
    xmlFree(uri);
    return answer;
}

// Existing namespace objects go on matching nodes; only the support tests change, until URIs are
// registered again.
void CXNamespace::clearRegisteredNamespaces() {
    std::lock_guard hold(classLock());
    supported().clear();
}

void CXNamespace::obRegister(OBRegistry& r) { r.def<CXNamespace, OBObject>("CXNamespace").factory(nullptr); }
