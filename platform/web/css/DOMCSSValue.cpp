/*
 * Classifies a property's text into the numeric value types and units of the old CSS object model.
 * makeWithText settles the two keywords first, then decides between a comma-separated list and a
 * single value; a list's items and a single value both go through readPrimitive. Tokens are
 * gathered by significantTokens, which makes both callers see a quoted url() as one token. The
 * object keeps the original text beside the number or string taken from it.
 */
#include "platform/web/css/DOMCSSValue.h"

#include "platform/core/OBString.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSTokenizer.h"
#include <map>

OB_REGISTERS(DOMCSSValue);

namespace {

DOMCSSPrimitiveType unitType(const std::string& unit) {
    // Built on first use and never freed, so no destructor runs for it at exit.
    static const auto* units = new std::map<std::string, DOMCSSPrimitiveType>{
        {"em", DOMCSSPrimitiveType::Ems}, {"ex", DOMCSSPrimitiveType::Exs}, {"px", DOMCSSPrimitiveType::Px},
        {"cm", DOMCSSPrimitiveType::Cm}, {"mm", DOMCSSPrimitiveType::Mm}, {"in", DOMCSSPrimitiveType::In},
        {"pt", DOMCSSPrimitiveType::Pt}, {"pc", DOMCSSPrimitiveType::Pc}, {"deg", DOMCSSPrimitiveType::Deg},
        {"rad", DOMCSSPrimitiveType::Rad}, {"grad", DOMCSSPrimitiveType::Grad}, {"ms", DOMCSSPrimitiveType::Ms},
        {"s", DOMCSSPrimitiveType::S}, {"hz", DOMCSSPrimitiveType::Hz}, {"khz", DOMCSSPrimitiveType::KHz}};
    auto it = units->find(CSSShorthands::asciiLowercase(unit));
    // A unit outside the table still counts as a dimension: "2rem" reports type 18 and keeps its
    // number.
    return it == units->end() ? DOMCSSPrimitiveType::Dimension : it->second;
}

// The value's tokens that matter: white space and commas dropped, the commas counted.
std::vector<CSSToken> significantTokens(const std::string& text, bool& hasComma) {
    std::vector<CSSToken> out;
    for (auto& t : CSSTokenizer::tokenize(CSSTokenizer::preprocess(text))) {
        if (t.type == CSSTokenType::Comma) hasComma = true;
        if (t.type != CSSTokenType::Whitespace && t.type != CSSTokenType::Comma && t.type != CSSTokenType::EndOfFile)
            out.push_back(std::move(t));
        // url("…") comes as a function, a string and a parenthesis: it is one URL all the same.
        const size_t n = out.size();
        if (n >= 3 && out[n - 1].type == CSSTokenType::RightParen && out[n - 2].type == CSSTokenType::String &&
            out[n - 3].type == CSSTokenType::Function && obLowercaseString(out[n - 3].value) == "url") {
            // The string token is moved out before the resize that discards its slot. The merged
            // token spans from the function's start to the parenthesis, so a list item cut out by
            // these offsets gets the whole url("…") text.
            CSSToken url = std::move(out[n - 2]);
            url.type = CSSTokenType::URL;
            url.begin = out[n - 3].begin;
            url.end = out[n - 1].end;
            out.resize(n - 3);
            out.push_back(std::move(url));
        }
    }
    return out;
}

}  // namespace

Ref<DOMCSSValue> DOMCSSValue::makeWithText(const std::string& text) {
    if (text.empty()) return nullptr;
    Ref<DOMCSSValue> value = adopt(new DOMCSSValue);
    value->_text = text;
    if (text == "inherit") {
        value->_valueType = 0;
        return value;
    }
    if (text == "initial") {
        value->_valueType = 4;
        return value;
    }
    bool hasComma = false;
    auto tokens = significantTokens(text, hasComma);
    // Both conditions are needed. "Arial, serif" becomes a list of two, while "1px solid" has two
    // tokens but no comma and falls through to readPrimitive.
    if (tokens.size() > 1 && hasComma) {
        // A list of idents and strings (font-family): each item its own primitive.
        value->_valueType = 2;
        for (const auto& t : tokens) {
            Ref<DOMCSSValue> item = adopt(new DOMCSSValue);
            // The item's text is its slice of the source, so a string item shows its quotes in
            // cssText() but not in getStringValue().
            item->_text = text.substr(t.begin, t.end - t.begin);
            item->readPrimitive(item->_text);
            value->_items.push_back(std::move(item));
        }
        return value;
    }
    value->readPrimitive(text);
    return value;
}

void DOMCSSValue::readPrimitive(const std::string& text) {
    bool hasComma = false;
    auto tokens = significantTokens(text, hasComma);
    if (tokens.size() != 1) {
        // Text with no significant token, such as a lone space, is custom (3). Several tokens
        // without a comma stay primitive (1) with an unknown unit, and the number remains 0.
        _valueType = tokens.empty() ? 3 : 1;
        _primitive = DOMCSSPrimitiveType::Unknown;
        return;
    }
    const CSSToken& t = tokens.front();
    // Copied before the unit is known, since number, percentage and dimension all need it: "12pt"
    // gives 12 here and Pt below.
    _number = t.number;
    switch (t.type) {
    case CSSTokenType::Number: _primitive = DOMCSSPrimitiveType::Number; break;
    case CSSTokenType::Percentage: _primitive = DOMCSSPrimitiveType::Percentage; break;
    case CSSTokenType::Dimension: _primitive = unitType(t.unit); break;
    case CSSTokenType::String: _primitive = DOMCSSPrimitiveType::String; _string = t.value; break;
    case CSSTokenType::URL: _primitive = DOMCSSPrimitiveType::URI; _string = t.value; break;
    case CSSTokenType::Ident: _primitive = DOMCSSPrimitiveType::Ident; _string = t.value; break;
    // Only the # notation is reported as a colour; a name such as "red" is an Ident.
    case CSSTokenType::Hash: _primitive = DOMCSSPrimitiveType::RGBColor; _string = t.value; break;
    default: _primitive = DOMCSSPrimitiveType::Unknown; break;
    }
}

void DOMCSSValue::obRegister(OBRegistry& r) {
    r.def<DOMCSSValue, OBObject>("DOMCSSValue")
        .exposed("cssValueType", &DOMCSSValue::cssValueType)
        .exposed("primitiveType", &DOMCSSValue::primitiveType);
}
