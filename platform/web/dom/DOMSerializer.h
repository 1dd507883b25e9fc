#pragma once
// The markup of a node: HTML rules in HTML documents (void elements without
// an end tag, raw text in "script" and "style"), XML rules otherwise. Written
// in a loop, so depth costs no stack.
#include <string>

class DOMNode;

class DOMSerializer {
public:
    // With self, the node's own markup around its children's.
    static std::string serialize(const DOMNode* node, bool self);
    static std::string escapeText(std::string_view text);
    static std::string escapeAttribute(std::string_view text);
};
