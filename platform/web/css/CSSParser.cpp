/*
 * Turns style sheet text, or a bare list of declarations, into rule and declaration objects. The
 * text is preprocessed and tokenized once, and RuleReader then walks the tokens by index: each
 * reading step takes a start and an end and returns the index where the next one begins. Blocks
 * are measured with blockEnd before they are read, so a rule that is malformed, unknown or too
 * deeply nested can be stepped over whole and reading goes on after it. Selectors, media texts and
 * values are cut from the source text by token offsets.
 */
#include "platform/web/css/CSSParser.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSTokenizer.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include <algorithm>
#include <functional>
#include <optional>

namespace {

using T = CSSTokenType;

bool opens(T t) { return t == T::LeftBrace || t == T::LeftBracket || t == T::LeftParen || t == T::Function; }
bool closes(T t) { return t == T::RightBrace || t == T::RightBracket || t == T::RightParen; }

std::string lower(std::string s) { return CSSShorthands::asciiLowercase(std::move(s)); }

// Collapses runs of white space to one space and trims, so texts read back canonically.
std::string collapse(std::string_view s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n') {
            // White space is only noted here and written when another character follows, so none
            // is left at either end: "  a \n b " gives "a b".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

class RuleReader {
public:
    // Keeps a reference to the text, so the string must outlive the reader. It must also be the
    // very string that was tokenized, because source() cuts it by token offsets.
    RuleReader(const std::string& text, std::vector<CSSToken> tokens) : _text(text), _t(std::move(tokens)) {}

    size_t size() const { return _t.size() - 1; }  // without EndOfFile
    // An index past the end gives the last token, so looking one token ahead needs no bounds
    // check.
    const CSSToken& at(size_t i) const { return _t[std::min(i, _t.size() - 1)]; }

    // One past the token that closes the block opened at `open`, or the end; the depth of nesting inside.
    std::pair<size_t, int> blockEnd(size_t open, size_t end) const {
        // Holds the closers still awaited, innermost last. A closer that does not match the
        // innermost is passed over: in "{ ( } ) }" the first brace is ignored, the parenthesis
        // closes, and the last brace ends the block at a depth of 2.
        std::vector<T> stack;
        int deepest = 0;
        for (size_t i = open; i < end; ++i) {
            T t = at(i).type;
            if (opens(t)) {
                stack.push_back(t == T::LeftBrace ? T::RightBrace : t == T::LeftBracket ? T::RightBracket : T::RightParen);
                deepest = std::max(deepest, int(stack.size()));
            } else if (closes(t) && !stack.empty() && stack.back() == t) {
                stack.pop_back();
                if (stack.empty()) return {i + 1, deepest};
            }
        }
        return {end, deepest};
    }

    std::string source(size_t from, size_t to) const {
        if (from >= to) return {};
        return _text.substr(at(from).begin, at(to - 1).end - at(from).begin);
    }

    void readRules(size_t from, size_t to, int depth, bool topLevel, const std::function<void(Ref<DOMCSSRule>)>& add) {
        size_t i = from;
        while (i < to) {
            T t = at(i).type;
            // Inside a block, CDO and CDC are not skipped and become part of the next rule's
            // prelude.
            if (t == T::Whitespace || (topLevel && (t == T::CDO || t == T::CDC))) {
                ++i;
            } else if (t == T::AtKeyword) {
                // Both readers return an index beyond the one they were given, which is what ends
                // this loop.
                i = readAtRule(i, to, depth, topLevel, add);
            } else {
                i = readQualifiedRule(i, to, depth, add);
            }
        }
    }

    void readDeclarations(size_t from, size_t to, DOMCSSStyleDeclaration* into) {
        size_t i = from;
        while (i < to) {
            T t = at(i).type;
            if (t == T::Whitespace || t == T::Semicolon) {
                ++i;
                continue;
            }
            // Nested blocks are stepped over whole, so the semicolon in "f(a;b)" does not end the
            // declaration.
            size_t end = statementEnd(i, to);
            // A statement that starts with anything but an identifier is dropped up to its
            // semicolon, and the declarations after it are still read.
            if (t == T::Ident) readDeclaration(i, end, into);
            i = end;
        }
    }

private:
    // Where a declaration or a block-less at-rule ends: its semicolon (or a block's end).
    size_t statementEnd(size_t i, size_t to) const {
        while (i < to && at(i).type != T::Semicolon) i = opens(at(i).type) ? blockEnd(i, to).first : i + 1;
        return i;
    }

    void readDeclaration(size_t i, size_t end, DOMCSSStyleDeclaration* into) {
        std::string name = lower(at(i).value);
        size_t k = i + 1;
        while (k < end && at(k).type == T::Whitespace) ++k;
        // A name without a colon after it adds nothing.
        if (k >= end || at(k).type != T::Colon) return;
        ++k;
        while (k < end && at(k).type == T::Whitespace) ++k;
        size_t last = end;
        while (last > k && at(last - 1).type == T::Whitespace) --last;
        bool important = false;
        // Looks for the mark from the end backwards, with white space allowed around the "!". "red
        // ! important" leaves "red" and sets the flag; "important" without a "!" stays part of the
        // value.
        if (last > k && at(last - 1).type == T::Ident && lower(at(last - 1).value) == "important") {
            size_t bang = last - 1;
            while (bang > k && at(bang - 1).type == T::Whitespace) --bang;
            if (bang > k && at(bang - 1).type == T::Delim && at(bang - 1).value == "!") {
                important = true;
                last = bang - 1;
                while (last > k && at(last - 1).type == T::Whitespace) --last;
            }
        }
        // Nothing is left of a value that was empty or held only the mark, as in "color:
        // !important", so the declaration is dropped.
        if (last <= k) return;
        into->addParsed(name, collapse(source(k, last)), important);
    }

    size_t readQualifiedRule(size_t i, size_t to, int depth, const std::function<void(Ref<DOMCSSRule>)>& add) {
        size_t start = i;
        while (i < to && at(i).type != T::LeftBrace) i = opens(at(i).type) ? blockEnd(i, to).first : i + 1;
        if (i >= to) return to;  // a prelude without a block is dropped
        auto [end, deepest] = blockEnd(i, to);
        // deepest counts this rule's own brace and depth the media blocks around it: "a { b: f(c)
        // }" inside one media block comes to 1 + 2 = 3. A rule over the limit is left out, and
        // reading goes on after its block.
        if (depth + deepest > CSSParser::kMaximumNesting) return end;
        auto rule = DOMCSSRule::make(DOMCSSRuleType::Style);
        rule->setSelectorText(collapse(source(start, i)));
        readDeclarations(i + 1, end - 1, rule->style());
        add(std::move(rule));
        return end;
    }

    size_t readAtRule(size_t i, size_t to, int depth, bool topLevel, const std::function<void(Ref<DOMCSSRule>)>& add) {
        std::string name = lower(at(i).value);
        size_t preludeStart = i + 1, k = preludeStart;
        while (k < to && at(k).type != T::Semicolon && at(k).type != T::LeftBrace)
            k = opens(at(k).type) ? blockEnd(k, to).first : k + 1;
        // One past the block or the semicolon, or the end of the range when neither comes. The
        // returns below all give this index, so a rule that is not kept is still stepped over.
        size_t end = k < to ? (at(k).type == T::LeftBrace ? blockEnd(k, to).first : k + 1) : to;
        bool hasBlock = k < to && at(k).type == T::LeftBrace;
        int deepest = hasBlock ? blockEnd(k, to).second : 0;
        // Tested before the block is read, which also bounds the recursion through readRules for
        // nested media blocks.
        if (depth + deepest > CSSParser::kMaximumNesting) return end;
        // Leaves out the closing brace. A block cut off by the end of the text, as in "@page {
        // margin: 0", has no closer as its last token and keeps that token.
        size_t blockFrom = k + 1, blockTo = end - (end > k + 1 && closes(at(end - 1).type) ? 1 : 0);
        std::string prelude = collapse(source(preludeStart, k));
        Ref<DOMCSSRule> rule;
        if (name == "charset" && topLevel && !hasBlock) {
            rule = DOMCSSRule::make(DOMCSSRuleType::Charset);
            rule->setSelectorText(firstString(preludeStart, k).value_or(""));
        } else if (name == "import" && topLevel && !hasBlock) {
            auto href = firstString(preludeStart, k);
            // An import without a string or URL makes no rule, while a charset without one is kept
            // with an empty text.
            if (!href) return end;
            rule = DOMCSSRule::make(DOMCSSRuleType::Import);
            rule->setSelectorText(*href);
            // What follows the address is the media list: in "@import 'a.css' screen;" it is
            // "screen".
            rule->setMediaText(collapse(source(afterFirstString(preludeStart, k), k)));
        } else if (name == "media" && hasBlock) {
            rule = DOMCSSRule::make(DOMCSSRuleType::Media);
            rule->setMediaText(prelude);
            // The inner rules are not top level, so an import or charset among them is dropped.
            // They are appended to the media rule before the rule itself is handed on.
            readRules(blockFrom, blockTo, depth + 1, false, [&](Ref<DOMCSSRule> r) { rule->appendRule(std::move(r)); });
        } else if ((name == "font-face" || name == "page") && hasBlock) {
            rule = DOMCSSRule::make(name == "page" ? DOMCSSRuleType::Page : DOMCSSRuleType::FontFace);
            rule->setSelectorText(prelude);
            readDeclarations(blockFrom, blockTo, rule->style());
        }
        // Still null for an unknown name, or for a known one in the wrong place or form, such as
        // an import with a block.
        if (rule) add(std::move(rule));
        return end;
    }

    // An import's or charset's string or url().
    std::optional<std::string> firstString(size_t from, size_t to) const {
        size_t i = firstStringIndex(from, to);
        if (i >= to) return std::nullopt;
        if (at(i).type == T::Function) return at(i + 1).type == T::String ? std::optional(at(i + 1).value) : std::nullopt;
        return at(i).value;
    }
    size_t firstStringIndex(size_t from, size_t to) const {
        while (from < to && at(from).type == T::Whitespace) ++from;
        if (from >= to) return to;
        T t = at(from).type;
        bool ok = t == T::String || t == T::URL || (t == T::Function && lower(at(from).value) == "url");
        // Returning `to` means there is none; both callers test for it. Only the first token after
        // white space counts, so a string further on is not searched for.
        return ok ? from : to;
    }
    size_t afterFirstString(size_t from, size_t to) const {
        size_t i = firstStringIndex(from, to);
        if (i >= to) return to;
        // A url() written as a function spans several tokens, so its whole call is stepped over; a
        // string or URL token is a single step.
        return at(i).type == T::Function ? blockEnd(i, to).first : i + 1;
    }

    const std::string& _text;
    std::vector<CSSToken> _t;
};

}  // namespace

void CSSParser::parseStyleSheet(const std::string& text, DOMCSSStyleSheet* sheet) {
    // The tokens' offsets refer to the preprocessed text, so the reader gets `pre` and not `text`;
    // as a local it lives until reading is done.
    const std::string pre = CSSTokenizer::preprocess(text);
    RuleReader reader(pre, CSSTokenizer::tokenize(pre));
    reader.readRules(0, reader.size(), 0, true, [&](Ref<DOMCSSRule> r) { sheet->appendRule(std::move(r)); });
}

void CSSParser::parseDeclarations(const std::string& text, DOMCSSStyleDeclaration* into) {
    const std::string pre = CSSTokenizer::preprocess(text);
    RuleReader reader(pre, CSSTokenizer::tokenize(pre));
    // The list has no braces around it, so the whole token range is read as the inside of a block
    // would be.
    reader.readDeclarations(0, reader.size(), into);
}

