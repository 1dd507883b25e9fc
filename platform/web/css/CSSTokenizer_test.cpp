// The tokenizer against the shared CSS parsing tests (component value lists),
// with tokens nested into blocks and functions as those tests write them.
#include "platform/web/css/CSSTokenizer.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>

namespace {

using json = nlohmann::json;
using T = CSSTokenType;

constexpr const char* kTests = "/usr/share/python-tinycss2-common/css-parsing-tests/component_value_list.json";

json numeric(const CSSToken& t, const char* kind) {
    json out = json::array({kind, t.value});
    if (t.isInteger) out.push_back(int64_t(t.number));
    else out.push_back(t.number);
    out.push_back(t.isInteger ? "integer" : "number");
    if (t.type == T::Dimension) out.push_back(t.unit);
    return out;
}

json simple(const CSSToken& t) {
    switch (t.type) {
    case T::Ident: return {"ident", t.value};
    case T::AtKeyword: return {"at-keyword", t.value};
    case T::Hash: return {"hash", t.value, t.isID ? "id" : "unrestricted"};
    case T::String: return {"string", t.value};
    case T::BadString: return {"error", "bad-string"};
    case T::URL: return {"url", t.value};
    case T::BadURL: return {"error", "bad-url"};
    case T::Delim: return t.value;
    case T::Number: return numeric(t, "number");
    case T::Percentage: return numeric(t, "percentage");
    case T::Dimension: return numeric(t, "dimension");
    case T::Whitespace: return " ";
    case T::CDO: return "<!--";
    case T::CDC: return "-->";
    case T::Colon: return ":";
    case T::Semicolon: return ";";
    case T::Comma: return ",";
    default: return {"error", std::string(1, t.type == T::RightParen ? ')' : t.type == T::RightBracket ? ']' : '}')};
    }
}

// Tokens into component values: blocks and functions hold what they enclose.
json componentValues(const std::string& css) {
    const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(css));
    std::vector<json> stack = {json::array()};
    std::vector<T> closers;
    for (const auto& t : tokens) {
        if (t.type == T::EndOfFile) break;
        if (t.type == T::LeftBrace || t.type == T::LeftBracket || t.type == T::LeftParen || t.type == T::Function) {
            const char* kind = t.type == T::LeftBrace ? "{}" : t.type == T::LeftBracket ? "[]" : "()";
            stack.push_back(t.type == T::Function ? json::array({"function", t.value}) : json::array({kind}));
            closers.push_back(t.type == T::LeftBrace ? T::RightBrace : t.type == T::LeftBracket ? T::RightBracket : T::RightParen);
            continue;
        }
        if (!closers.empty() && t.type == closers.back()) {
            json done = std::move(stack.back());
            stack.pop_back();
            closers.pop_back();
            stack.back().push_back(std::move(done));
            continue;
        }
        stack.back().push_back(simple(t));
        if (t.unterminated) stack.back().push_back({"error", t.type == T::URL ? "eof-in-url" : "eof-in-string"});
    }
    while (stack.size() > 1) {  // blocks left open end with the input
        json done = std::move(stack.back());
        stack.pop_back();
        stack.back().push_back(std::move(done));
    }
    return stack.front();
}

// The shared tests date from the syntax draft that still had unicode-range and
// match tokens ("~=", "|=", "^=", "$=", "*=", "||"); the syntax as it stands makes
// them delimiters, read by the selector and font-face grammars. Expected lists are
// brought to that form; cases about unicode ranges do not apply.
bool hasUnicodeRange(const json& v) {
    if (v.is_array() && !v.empty() && v[0] == "unicode-range") return true;
    if (v.is_array())
        for (const auto& item : v)
            if (hasUnicodeRange(item)) return true;
    return false;
}

json asDelimiters(const json& v) {
    if (!v.is_array()) return v;
    json out = json::array();
    for (const auto& item : v) {
        const bool match = item.is_string() && item.get<std::string>().size() == 2 &&
                           std::string("~|^$*").find(item.get<std::string>()[0]) != std::string::npos &&
                           (item.get<std::string>()[1] == '=' || item.get<std::string>() == "||");
        if (match) {
            out.push_back(item.get<std::string>().substr(0, 1));
            out.push_back(item.get<std::string>().substr(1));
        } else {
            out.push_back(asDelimiters(item));
        }
    }
    return out;
}

}  // namespace

TEST(CSSTokenizer, PassesTheSharedComponentValueTests) {
    if (!std::filesystem::exists(kTests)) GTEST_SKIP() << "python-tinycss2-common is not installed";
    const json cases = json::parse(std::ifstream(kTests));
    ASSERT_GE(cases.size(), 2u);
    size_t checked = 0;
    for (size_t i = 0; i + 1 < cases.size(); i += 2) {
        if (hasUnicodeRange(cases[i + 1])) continue;
        const std::string css = cases[i].get<std::string>();
        EXPECT_EQ(componentValues(css), asDelimiters(cases[i + 1])) << css;
        ++checked;
    }
    EXPECT_EQ(checked, 41u);  // of the 50 cases, 9 are about unicode ranges
}
