#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/CSSParser.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/dom/DOMException.h"

OB_REGISTERS(DOMCSSStyleSheet);

Ref<DOMCSSStyleSheet> DOMCSSStyleSheet::makeWithText(const std::string& text, std::string href, DOMElement* owner) {
    Ref<DOMCSSStyleSheet> sheet = adopt(new DOMCSSStyleSheet(std::move(href), owner));
    CSSParser::parseStyleSheet(text, sheet.get());
    return sheet;
}

void DOMCSSStyleSheet::appendRule(Ref<DOMCSSRule> rule) {
    rule->setParentStyleSheet(this);
    _rules.push_back(std::move(rule));
}

uint64_t DOMCSSStyleSheet::insertRule_index(const std::string& text, uint64_t index) {
    if (index > _rules.size()) DOMRaise(DOM_INDEX_SIZE_ERR);
    auto parsed = makeWithText(text);
    if (parsed->_rules.size() != 1) DOMRaise(DOM_SYNTAX_ERR);
    Ref<DOMCSSRule> rule = parsed->_rules.front();
    rule->setParentStyleSheet(this);
    _rules.insert(_rules.begin() + std::ptrdiff_t(index), std::move(rule));
    if (_changed) _changed();
    return index;
}

void DOMCSSStyleSheet::deleteRule(uint64_t index) {
    if (index >= _rules.size()) DOMRaise(DOM_INDEX_SIZE_ERR);
    _rules.erase(_rules.begin() + std::ptrdiff_t(index));
    if (_changed) _changed();
}

const std::string& DOMCSSStyleSheet::type() const {
    static const std::string kType = "text/css";
    return kType;
}

void DOMCSSStyleSheet::obRegister(OBRegistry& r) {
    r.def<DOMCSSStyleSheet, OBObject>("DOMCSSStyleSheet").exposed("deleteRule:", &DOMCSSStyleSheet::deleteRule);
}
