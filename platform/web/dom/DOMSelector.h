#pragma once
// A selector group of level 3, parsed once and matched against elements.
// Dynamic pseudo-classes (:link, :visited, :hover, :active, :focus, :target)
// and pseudo-elements never match: nothing here is hovered or visited.
#include "platform/core/OBObject.h"
#include <memory>
#include <string>

class DOMElement;
class DOMNode;
class DOMNodeList;

class DOMSelector {
public:
    // None when the text is not a selector group.
    static std::unique_ptr<DOMSelector> parse(const std::string& text);
    // SYNTAX_ERR (12) when the text is not a selector group.
    static std::unique_ptr<DOMSelector> parseOrRaise(const std::string& text);
    ~DOMSelector();

    bool matches(const DOMElement* element) const;
    // The first match under root, in document order, or none; and all of them.
    Ref<DOMElement> first(const DOMNode* root) const;
    Ref<DOMNodeList> all(const DOMNode* root) const;
    // The highest specificity among the group's selectors that match (a, b, c packed as a·65536 + b·256 + c), for the cascade.
    uint32_t specificityOfMatch(const DOMElement* element) const;


    struct Group;

private:
    explicit DOMSelector(std::unique_ptr<Group> group);
    std::unique_ptr<Group> _group;
};
