/*
 * Holds one rule's data and writes it back out as CSS text in the form its type calls for. One
 * text field serves several kinds of rule: cssText() reads it as selector, encoding or URL
 * depending on the type. Each rule gets a style block on construction, whatever its type, so
 * cssText() can read _style without a null check.
 */
#include "platform/web/css/DOMCSSRule.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"

OB_REGISTERS(DOMCSSRule);

DOMCSSRule::DOMCSSRule(DOMCSSRuleType type) : _type(type), _style(DOMCSSStyleDeclaration::make()) {}

Ref<DOMCSSRule> DOMCSSRule::make(DOMCSSRuleType type) { return adopt(new DOMCSSRule(type)); }

void DOMCSSRule::setStyleSheet(Ref<DOMCSSStyleSheet> sheet) { _sheet = sheet.get(); }

void DOMCSSRule::setParentStyleSheet(DOMCSSStyleSheet* sheet) {
    _parent = sheet;
    // Nested rules follow their container to the new sheet. The rule's own appendRule does not set
    // this link.
    for (auto& r : _rules) r->setParentStyleSheet(sheet);
}

std::string DOMCSSRule::cssText() const {
    const std::string body = _style->cssText();
    switch (_type) {
    // An empty body must not leave two spaces: "p" gives "p { }", and with one declaration "p {
    // color: red; }".
    case DOMCSSRuleType::Style: return _text + " { " + body + (body.empty() ? "}" : " }");
    case DOMCSSRuleType::Charset: return "@charset \"" + _text + "\";";
    case DOMCSSRuleType::Import: return "@import url(\"" + _text + "\")" + (_media.empty() ? "" : " " + _media) + ";";
    case DOMCSSRuleType::FontFace: return "@font-face { " + body + (body.empty() ? "}" : " }");
    case DOMCSSRuleType::Page: return "@page" + (_text.empty() ? "" : " " + _text) + " { " + body + (body.empty() ? "}" : " }");
    case DOMCSSRuleType::Media: {
        std::string out = "@media " + _media + " { ";
        for (const auto& r : _rules) out += r->cssText() + " ";
        return out + "}";
    }
    default: return {};
    }
}

void DOMCSSRule::obRegister(OBRegistry& r) {
    r.def<DOMCSSRule, OBObject>("DOMCSSRule")
        .exposed("type", &DOMCSSRule::type)
        .exposed("cssText", &DOMCSSRule::cssText);
}
