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
    // The media the sheet applies to (its media list): "" for all. A sheet of a style or link
    // element starts with the element's `media`; a change is told to the change handler.
    std::string mediaText() const;
    void setMediaText(const std::string& text);
    const std::vector<std::string>& media() const noexcept { return _media; }
    void appendMedium(const std::string& medium);
    // NOT_FOUND_ERR (8) when the list does not hold it.
    void deleteMedium(const std::string& medium);
    const std::string& href() const noexcept { return _href; }
    DOMElement* ownerNode() const noexcept { return _owner; }
    bool disabled() const noexcept { return _disabled; }
    void setDisabled(bool on) { _disabled = on; }
    const std::string& type() const;

    static void obRegister(OBRegistry&);

private:
    DOMCSSStyleSheet(std::string href, DOMElement* owner) : _href(std::move(href)), _owner(owner) {}
    void changed();
    std::vector<Ref<DOMCSSRule>> _rules;
    std::vector<std::string> _media;  // its queries
    std::string _href;
    DOMElement* _owner;  // the element lives as long as its document, which outlives its sheets
    bool _disabled = false;
    std::function<void()> _changed;
};
