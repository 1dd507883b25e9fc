#pragma once
// Rules and declarations out of tokens, after the CSS syntax's parser:
// unknown at-rules and invalid declarations are dropped, the rest keeps on.
// Blocks nest at most kMaximumNesting deep; deeper content is dropped whole.
#include <cstdint>
#include <string>

class DOMCSSStyleDeclaration;
class DOMCSSStyleSheet;

class CSSParser {
public:
    static constexpr int kMaximumNesting = 32;

    static void parseStyleSheet(const std::string& text, DOMCSSStyleSheet* sheet);
    static void parseDeclarations(const std::string& text, DOMCSSStyleDeclaration* into);


private:
    CSSParser() = delete;
};
