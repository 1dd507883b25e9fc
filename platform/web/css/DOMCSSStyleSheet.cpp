/*
 * Keeps a sheet's rules and its media list, and tells its owner when script changes either. Text
 * is parsed straight into a new sheet, and inserted rules take the same path through a temporary
 * one. Media text is always normalised by mediaQueries, so that queries can be compared as plain
 * strings. The editing methods check their arguments and raise before they touch the lists, and
 * call the change handler last; appendRule does not call it.
 */
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/CSSParser.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include <algorithm>

OB_REGISTERS(DOMCSSStyleSheet);

namespace {

// A media list's queries: split at commas, white space collapsed, empty ones dropped.
std::vector<std::string> mediaQueries(const std::string& text) {
    std::vector<std::string> queries;
    std::string query;
    auto finish = [&] {
        while (!query.empty() && query.back() == ' ') query.pop_back();
        // A query of nothing but spaces is dropped here: "screen , ,print" gives "screen" and
        // "print".
        if (!query.empty()) queries.push_back(std::move(query));
        // A moved-from string has no defined content, so it is cleared before the next query.
        query.clear();
    };
    for (char c : text) {
        if (c == ',') finish();
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') { if (!query.empty() && query.back() != ' ') query += ' '; }
        else query += c;
    }
    // The last query has no comma after it to close it.
    finish();
    return queries;
}

}  // namespace

Ref<DOMCSSStyleSheet> DOMCSSStyleSheet::makeWithText(const std::string& text, std::string href, DOMElement* owner) {
    Ref<DOMCSSStyleSheet> sheet = adopt(new DOMCSSStyleSheet(std::move(href), owner));
    CSSParser::parseStyleSheet(text, sheet.get());
    if (owner) sheet->_media = mediaQueries(owner->getAttribute("media"));
    return sheet;
}

std::string DOMCSSStyleSheet::mediaText() const {
    std::string text;
    for (const auto& query : _media) text += (text.empty() ? "" : ", ") + query;
    return text;
}

void DOMCSSStyleSheet::setMediaText(const std::string& text) {
    _media = mediaQueries(text);
    changed();
}

void DOMCSSStyleSheet::appendMedium(const std::string& medium) {
    for (auto& query : mediaQueries(medium)) {
        // A query already listed keeps its position and is not added twice.
        if (std::find(_media.begin(), _media.end(), query) != _media.end()) continue;
        _media.push_back(std::move(query));
    }
    changed();
}

void DOMCSSStyleSheet::deleteMedium(const std::string& medium) {
    const auto queries = mediaQueries(medium);
    // The text must name exactly one query; "screen, print" counts as not found even when both are
    // listed. The erase below relies on DOMRaise leaving the method.
    auto it = queries.size() == 1 ? std::find(_media.begin(), _media.end(), queries.front()) : _media.end();
    if (it == _media.end()) DOMRaise(DOM_NOT_FOUND_ERR);
    _media.erase(it);
    changed();
}

void DOMCSSStyleSheet::changed() {
    if (_changed) _changed();
}

void DOMCSSStyleSheet::appendRule(Ref<DOMCSSRule> rule) {
    rule->setParentStyleSheet(this);
    _rules.push_back(std::move(rule));
}

uint64_t DOMCSSStyleSheet::insertRule_index(const std::string& text, uint64_t index) {
    // An index equal to the size is allowed and appends, whereas deleteRule needs an existing
    // rule.
    if (index > _rules.size()) DOMRaise(DOM_INDEX_SIZE_ERR);
    auto parsed = makeWithText(text);
    if (parsed->_rules.size() != 1) DOMRaise(DOM_SYNTAX_ERR);
    Ref<DOMCSSRule> rule = parsed->_rules.front();
    // The temporary sheet goes away on return, so the rule has to be pointed at this sheet.
    rule->setParentStyleSheet(this);
    _rules.insert(_rules.begin() + std::ptrdiff_t(index), std::move(rule));
    changed();
    return index;
}

void DOMCSSStyleSheet::deleteRule(uint64_t index) {
    if (index >= _rules.size()) DOMRaise(DOM_INDEX_SIZE_ERR);
    _rules.erase(_rules.begin() + std::ptrdiff_t(index));
    changed();
}

const std::string& DOMCSSStyleSheet::type() const {
    static const std::string kType = "text/css";
    return kType;
}

void DOMCSSStyleSheet::obRegister(OBRegistry& r) {
    r.def<DOMCSSStyleSheet, OBObject>("DOMCSSStyleSheet").exposed("deleteRule:", &DOMCSSStyleSheet::deleteRule);
}
