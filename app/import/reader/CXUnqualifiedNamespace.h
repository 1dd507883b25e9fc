#pragma once
// The absence of a namespace: a node or attribute belongs to it when it has none.
// Used through the one shared instance (`CXCommon::unqualifiedNamespace`).

#include "app/import/reader/CXNamespace.h"

class OBRegistry;

class CXUnqualifiedNamespace : public CXNamespace {
public:
    static Ref<CXUnqualifiedNamespace> make() { return adopt(new CXUnqualifiedNamespace()); }
    bool containsNode(xmlNodePtr node) override { return node && !node->ns; }
    bool containsAttribute(xmlAttrPtr attribute) override { return attribute && !attribute->ns; }

    static void obRegister(OBRegistry&);

private:
    CXUnqualifiedNamespace() : CXNamespace(nullptr) {}
};
