/*
 * Checks the CSS front end from raw text to the values scripts read. The tokenizer cases compare a
 * flattened string made by kinds(), while the other tests build a sheet, declaration or value from
 * text and read it back through the object model. The tests share no state, so they can run in any
 * order. Many inputs are broken on purpose, because what is dropped and what survives is part of
 * the behaviour under test.
 */
#include "platform/web/css/CSSParser.h"
#include "platform/web/css/CSSTokenizer.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/css/DOMCSSValue.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMTestSupport.h"
#include <gtest/gtest.h>

namespace {

// Flattens a token stream to one line, so a failed case shows both sides in full: "12px" gives
// "dimension=12/px", the type name, then "=" and the value, then "/" and the unit. Tokens are
// joined by "|".
std::string kinds(const std::string& text) {
    // Indexed by the token type's number, so the order here must follow CSSTokenType's
    // enumerators.
    static const char* names[] = {"ident", "function", "at", "hash", "string", "bad-string", "url", "bad-url", "delim",
                                  "number", "percentage", "dimension", " ", "<!--", "-->", ":", ";", ",", "[", "]",
                                  "(", ")", "{", "}", "eof"};
    std::string out;
    for (const auto& t : CSSTokenizer::tokenize(CSSTokenizer::preprocess(text))) {
        if (t.type == CSSTokenType::EndOfFile) break;
        if (!out.empty()) out += "|";
        out += names[size_t(t.type)];
        if (!t.value.empty() && t.type != CSSTokenType::Whitespace) out += "=" + t.value;
        if (!t.unit.empty()) out += "/" + t.unit;
    }
    return out;
}

}  // namespace

TEST(CSSParser, TokenizesAfterTheSyntax) {
    struct Case { const char* text; const char* expected; };
    // A newline breaks a string, and inner white space spoils an unquoted url(. A comment yields
    // no token but still parts the white space around it, hence the two blanks in a row in the
    // @media case.
    const Case cases[] = {
        {"a{b:c}", "ident=a|{|ident=b|:|ident=c|}"},
        {"12px 50% -.5e2 +3", "dimension=12/px| |percentage=50| |number=-.5e2| |number=+3"},
        {"#id #1x", "hash=id| |hash=1x"},
        {"'a\\62 c' \"x\ny\"", "string=abc| |bad-string=x| |ident=y|string"},
        {"url( a.png ) url(a b) url('q')", "url=a.png| |bad-url| |function=url|string=q|)"},
        {"@media <!-- --> /* c */ x", "at=media| |<!--| |-->| | |ident=x"},
        {"\\30 x -\\-y --z", "ident=0x| |ident=--y| |ident=--z"},
        {"a\r\nb\fc", "ident=a| |ident=b| |ident=c"},
        {"\\", "ident=\xEF\xBF\xBD"},  // an escape at the end of input is U+FFFD
        {"\\0 \\110000", "ident=\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(kinds(c.text), c.expected) << c.text;
}

TEST(CSSParser, ReadsTheSixRuleTypesAndDropsTheRest) {
    // Eight rules survive: @unknown vanishes at both levels, and inside p the broken "bad" and ":
    // x" go while the declarations before them stay.
    auto sheet = DOMCSSStyleSheet::makeWithText(
        "@charset \"utf-8\";\n@import url(\"a.css\") screen;\n@import 'b.css';\n"
        "p , h1>em { margin: 1px 2px; color: red !important; bad; : x; }\n"
        "@media screen and (min-width: 300px) { .a { display: none } @unknown { x: y } }\n"
        "@font-face { font-family: \"Book\"; src: url(f.otf) }\n@page :first { margin: 0 }\n"
        "@unknown stuff { p { x: y } }\nbroken { a: b");
    const auto& rules = sheet->cssRules();
    ASSERT_EQ(rules.size(), 8u);
    // The object model's rule types: 1 style, 2 charset, 3 import, 4 media, 5 font-face, 6 page.
    const uint16_t types[] = {2, 3, 3, 1, 4, 5, 6, 1};
    for (size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(rules[i]->type(), types[i]) << i;
    EXPECT_EQ(rules[0]->encoding(), "utf-8");
    EXPECT_EQ(rules[1]->href(), "a.css");
    EXPECT_EQ(rules[1]->mediaText(), "screen");
    EXPECT_EQ(rules[2]->href(), "b.css");
    EXPECT_EQ(rules[3]->selectorText(), "p , h1>em");
    EXPECT_EQ(rules[3]->style()->cssText(),
              "margin-top: 1px; margin-right: 2px; margin-bottom: 1px; margin-left: 2px; color: red !important;");
    // cssText lists four longhands, yet asking for the shorthand folds 1px 2px 1px 2px back to two
    // words.
    EXPECT_EQ(rules[3]->style()->getPropertyValue("margin"), "1px 2px");
    EXPECT_EQ(rules[4]->mediaText(), "screen and (min-width: 300px)");
    ASSERT_EQ(rules[4]->cssRules().size(), 1u);
    EXPECT_EQ(rules[4]->cssRules()[0]->parentStyleSheet(), sheet.get());
    EXPECT_EQ(rules[5]->style()->getPropertyValue("src"), "url(f.otf)");
    EXPECT_EQ(rules[6]->selectorText(), ":first");
    EXPECT_EQ(rules[7]->selectorText(), "broken");  // an unclosed block ends with the sheet
}

TEST(CSSParser, NestingPastTheBoundIsDroppedWithoutRecursion) {
    std::string deep;
    // Far past kMaximumNesting: a parser that recursed once per block could run out of stack here.
    // The outermost rule goes as well, not just the content below the bound.
    for (int i = 0; i < 100000; ++i) deep += "@media all {";
    auto sheet = DOMCSSStyleSheet::makeWithText(deep + "p { x: y }");
    EXPECT_TRUE(sheet->cssRules().empty());
    std::string ok = "@media all { @media all { p { x: y } } } q { a: b }";
    auto fine = DOMCSSStyleSheet::makeWithText(ok);
    ASSERT_EQ(fine->cssRules().size(), 2u);
    EXPECT_EQ(fine->cssRules()[0]->cssRules()[0]->cssRules()[0]->style()->getPropertyValue("x"), "y");
}

TEST(CSSParser, DeclarationsReadWriteAndPriorities) {
    // The important width holds against the later plain one, so 5px wins over 9px.
    auto decl = DOMCSSStyleDeclaration::makeWithText("font: italic bold 12px/20px \"A B\", serif; width: 5px !important; width: 9px");
    EXPECT_EQ(decl->getPropertyValue("font-size"), "12px");
    EXPECT_EQ(decl->getPropertyValue("line-height"), "20px");
    EXPECT_EQ(decl->getPropertyValue("font-family"), "\"A B\", serif");
    EXPECT_EQ(decl->getPropertyValue("width"), "5px");
    EXPECT_EQ(decl->getPropertyPriority("width"), "important");
    // A write from script replaces value and priority together, so the important mark goes too.
    decl->setProperty_value_priority("width", "7px", "");
    EXPECT_EQ(decl->getPropertyValue("width"), "7px");
    EXPECT_EQ(decl->getPropertyPriority("width"), "");
    // Set under one alias and read under another: both resolve to -webkit-writing-mode, the name
    // item() reports.
    decl->setProperty_value_priority("writing-mode", "vertical-rl", "");
    EXPECT_EQ(decl->getPropertyValue("-epub-writing-mode"), "vertical-rl");
    EXPECT_EQ(decl->item(decl->length() - 1), "-webkit-writing-mode");
    EXPECT_EQ(decl->removeProperty("width"), "7px");
    EXPECT_EQ(decl->getPropertyValue("width"), "");
    decl->setCssText("a: b");
    EXPECT_EQ(decl->cssText(), "a: b;");
}

TEST(CSSParser, ValuesHaveTheOldObjectModelTypes) {
    struct Case { const char* text; uint16_t valueType, primitive; const char* string; double number; };
    // Value types are 0 inherit, 1 primitive, 2 list, 4 initial. Primitive types are 1 number, 2
    // percentage, 3 em, 5 px, 19 string, 20 URL, 21 identifier, and 0 where the value is not
    // primitive.
    const Case cases[] = {
        {"inherit", 0, 0, "", 0}, {"initial", 4, 0, "", 0},      {"12px", 1, 5, "", 12},
        {"1.5em", 1, 3, "", 1.5}, {"50%", 1, 2, "", 50},         {"\"Book\"", 1, 19, "Book", 0},
        {"url(a.png)", 1, 20, "a.png", 0}, {"vertical-rl", 1, 21, "vertical-rl", 0}, {"3", 1, 1, "", 3},
        // A quoted URL is a URL too, quotes and all inside.
        {"url(\"it's.png\")", 1, 20, "it's.png", 0}, {"URL( 'a b.png' )", 1, 20, "a b.png", 0},
    };
    for (const auto& c : cases) {
        auto v = DOMCSSValue::makeWithText(c.text);
        EXPECT_EQ(v->cssValueType(), c.valueType) << c.text;
        EXPECT_EQ(v->primitiveType(), c.primitive) << c.text;
        EXPECT_EQ(v->getStringValue(), c.string) << c.text;
        EXPECT_EQ(v->getFloatValue(), c.number) << c.text;
    }
    auto list = DOMCSSValue::makeWithText("\"A B\", serif");
    ASSERT_EQ(list->cssValueType(), 2);
    ASSERT_EQ(list->length(), 2u);
    EXPECT_EQ(list->item(0)->primitiveType(), 19);
    EXPECT_EQ(list->item(1)->getStringValue(), "serif");
    // An item's string value drops url() and the quotes, while its cssText keeps them as written.
    auto urls = DOMCSSValue::makeWithText("url(\"a.png\"), url(b.png)");
    ASSERT_EQ(urls->length(), 2u);
    EXPECT_EQ(urls->item(0)->getStringValue(), "a.png");
    EXPECT_EQ(urls->item(0)->cssText(), "url(\"a.png\")");
}

TEST(CSSParser, SheetRulesInsertAndDelete) {
    auto sheet = DOMCSSStyleSheet::makeWithText("a { b: c }");
    EXPECT_EQ(sheet->insertRule_index("p { x: y }", 0), 0u);
    EXPECT_EQ(sheet->cssRules()[0]->cssText(), "p { x: y; }");
    // With two rules in the sheet, 5 is too far for an insertion and 2 is one past the last index
    // for a deletion. Failed calls leave the list as it was.
    EXPECT_EQ(domExceptionCodeOf([&] { sheet->insertRule_index("p { x: y }", 5); }), DOM_INDEX_SIZE_ERR);
    EXPECT_EQ(domExceptionCodeOf([&] { sheet->insertRule_index("nonsense", 0); }), DOM_SYNTAX_ERR);
    EXPECT_EQ(domExceptionCodeOf([&] { sheet->deleteRule(2); }), DOM_INDEX_SIZE_ERR);
    sheet->deleteRule(0);
    EXPECT_EQ(sheet->cssRules().size(), 1u);
}
