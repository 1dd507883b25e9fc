#pragma once
// A parsed style sheet, with the node that brought it (style or link element, or none).
#include "platform/core/OBObject.h"
#include <functional>
#include <string>
#include <vector>

class DOMCSSRule;
class DOMElement;
class OBRegistry;

class DOMCSSStyleSheet : public OBObject {
public:
    static Ref<DOMCSSStyleSheet> makeWithText(const std::string& text, std::string href = {}, DOMElement* owner = nullptr);

    const std::vector<Ref<DOMCSSRule>>& cssRules() const noexcept { return _rules; }
    void appendRule(Ref<DOMCSSRule> rule);
    // Index of the new rule; INDEX_SIZE_ERR (1) past the end, SYNTAX_ERR (12) when the text is not one rule.
    uint64_t insertRule_index(const std::string& rule, uint64_t index);
    void deleteRule(uint64_t index);
    // Called after a rule is inserted or deleted.
    void setChangeHandler(std::function<void()> handler) { _changed = std::move(handler); }
    const std::string& href() const noexcept { return _href; }
    DOMElement* ownerNode() const noexcept { return _owner; }
    bool disabled() const noexcept { return _disabled; }
    void setDisabled(bool on) { _disabled = on; }
    const std::string& type() const;

    static void obRegister(OBRegistry&);

private:
    DOMCSSStyleSheet(std::string href, DOMElement* owner) : _href(std::move(href)), _owner(owner) {}
    std::vector<Ref<DOMCSSRule>> _rules;
    std::string _href;
    DOMElement* _owner;  // the element lives as long as its document, which outlives its sheets
    bool _disabled = false;
    std::function<void()> _changed;
};
