#pragma once
// One rule of a sheet: 1 style, 2 charset, 3 import, 4 media, 5 font-face, 6 page.
#include "platform/core/OBObject.h"
#include <string>
#include <vector>

class DOMCSSStyleDeclaration;
class DOMCSSStyleSheet;
class OBRegistry;

enum class DOMCSSRuleType : uint16_t { Unknown = 0, Style = 1, Charset = 2, Import = 3, Media = 4, FontFace = 5, Page = 6 };

class DOMCSSRule : public OBObject {
public:
    static Ref<DOMCSSRule> make(DOMCSSRuleType type);

    uint16_t type() const noexcept { return uint16_t(_type); }
    DOMCSSRuleType ruleType() const noexcept { return _type; }
    // Style and page rules: the selector; import: the URL; charset: the encoding; media: the media text.
    const std::string& selectorText() const noexcept { return _text; }
    void setSelectorText(std::string text) { _text = std::move(text); }
    const std::string& href() const noexcept { return _text; }
    const std::string& encoding() const noexcept { return _text; }
    const std::string& mediaText() const noexcept { return _media; }
    void setMediaText(std::string media) { _media = std::move(media); }
    DOMCSSStyleDeclaration* style() const noexcept { return _style.get(); }
    const std::vector<Ref<DOMCSSRule>>& cssRules() const noexcept { return _rules; }
    void appendRule(Ref<DOMCSSRule> rule) { _rules.push_back(std::move(rule)); }
    // An import's sheet, once the cascade has loaded it. The cascade owns it (one sheet serves
    // every rule that imports its resource, and such sheets may import one another): the rule
    // holds it weakly.
    DOMCSSStyleSheet* styleSheet() const noexcept { return _sheet.lock().get(); }
    void setStyleSheet(Ref<DOMCSSStyleSheet> sheet);
    DOMCSSStyleSheet* parentStyleSheet() const { return _parent.lock().get(); }
    void setParentStyleSheet(DOMCSSStyleSheet* sheet);
    std::string cssText() const;

    static void obRegister(OBRegistry&);

private:
    explicit DOMCSSRule(DOMCSSRuleType type);
    DOMCSSRuleType _type;
    std::string _text, _media;
    Ref<DOMCSSStyleDeclaration> _style;
    std::vector<Ref<DOMCSSRule>> _rules;
    Weak<DOMCSSStyleSheet> _sheet;
    Weak<DOMCSSStyleSheet> _parent;
};
