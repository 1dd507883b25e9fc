#pragma once
// An ordered list of nodes, taken when it is asked for (not live), iterable.
#include "platform/core/OBObject.h"
#include <string>
#include <vector>

class DOMNode;
class OBRegistry;

class DOMNodeList : public OBObject {
public:
    static Ref<DOMNodeList> make(std::vector<Ref<DOMNode>> nodes);
    // Elements under root by qualified name ("*" any); HTML names fold case in HTML documents.
    static Ref<DOMNodeList> elementsByTagName(const DOMNode* root, const std::string& name);
    static Ref<DOMNodeList> elementsByTagNameNS(const DOMNode* root, const std::string& namespaceURI,
                                                const std::string& localName);

    uint64_t length() const noexcept { return _nodes.size(); }
    DOMNode* item(uint64_t index) const noexcept { return index < _nodes.size() ? _nodes[index].get() : nullptr; }
    auto begin() const { return _nodes.begin(); }
    auto end() const { return _nodes.end(); }

    static void obRegister(OBRegistry&);

private:
    explicit DOMNodeList(std::vector<Ref<DOMNode>> nodes) : _nodes(std::move(nodes)) {}
    std::vector<Ref<DOMNode>> _nodes;
};
