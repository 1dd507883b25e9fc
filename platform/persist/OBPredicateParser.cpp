/*
 * Turns a predicate format and its arguments into a predicate tree in two passes. The Lexer first
 * cuts the whole text into tokens, drawing arguments from the array in the order their conversions
 * appear, and closes the list with an End token. The Parser then descends through that list, from
 * OR to AND to NOT to a single comparison or constant, and builds the tree on the way back up.
 * Both passes report through one string owned by the caller, and a null predicate means that one
 * of them failed.
 */
#include "platform/persist/OBPredicateParser.h"

#include "platform/persist/OBComparisonPredicate.h"
#include "platform/persist/OBCompoundPredicate.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Word is a name found in kWords, and KeyPath is any other name. The letters inside comparison
// options also arrive as a KeyPath, which parseOptions relies on.
enum class Tok {
    End, LParen, RParen, LBrace, RBrace, Comma, LBracket, RBracket, Op, Word, KeyPath, String, Number, Argument,
};

// A token owns its text, so the parser no longer needs the format once the list is built. The
// position is the byte offset where the token starts and is used in error messages.
struct Token {
    Tok type = Tok::End;
    std::string text;  // operator text, upper-cased word, key path, string contents
    OBValue value;     // numbers and arguments
    bool keyPathArgument = false;  // %K
    size_t position = 0;
};

// Words are stored in upper case, so the word passed in must be upper case too. A quoted 'AND' is
// a String token and does not match.
bool wordIs(const Token& t, std::string_view w) { return t.type == Tok::Word && t.text == w; }

// A single name matching an entry in any letter case stops being usable as a key unless it is
// written with '#'. LIKE, MATCHES, BETWEEN, ALL and NONE are listed so that the parser can refuse
// them by name. Adding an entry made up of option letters, such as "CD", would break [cd], because
// parseOptions expects a KeyPath there.
const char* const kWords[] = {"AND", "OR", "NOT", "IN", "ANY", "SOME", "ALL", "NONE", "LIKE", "MATCHES",
                              "CONTAINS", "BEGINSWITH", "ENDSWITH", "BETWEEN", "TRUE", "FALSE", "YES", "NO",
                              "NULL", "NIL", "SELF", "TRUEPREDICATE", "FALSEPREDICATE", "CAST"};

class Lexer {
public:
    // Both the view and the array reference are kept without copying, so the format and the
    // arguments must outlive the lexer.
    Lexer(std::string_view text, const OBArray& args) : _s(text), _args(args) {}

    bool tokenize(std::vector<Token>& out, std::string& problem) {
        for (;;) {
            while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i]))) ++_i;
            Token t;
            t.position = _i;
            if (_i >= _s.size()) {
                // The End token is added even for an empty or blank format, so a successful list
                // has at least one element. The clamping in Parser::peek and Parser::take depends
                // on that.
                out.push_back(t);
                return true;
            }
            // The list built so far is passed along because the meaning of '-' depends on the
            // token before it. The new token is added only after it has been read completely.
            if (!next(t, out, problem)) return false;
            out.push_back(std::move(t));
        }
    }

private:
    bool next(Token& t, const std::vector<Token>& before, std::string& problem) {
        char c = _s[_i];
        switch (c) {
            case '(': ++_i; t.type = Tok::LParen; return true;
            case ')': ++_i; t.type = Tok::RParen; return true;
            case '{': ++_i; t.type = Tok::LBrace; return true;
            case '}': ++_i; t.type = Tok::RBrace; return true;
            case ',': ++_i; t.type = Tok::Comma; return true;
            case '[': ++_i; t.type = Tok::LBracket; return true;
            case ']': ++_i; t.type = Tok::RBracket; return true;
            case '\'':
            case '"': return string(t, problem);
            case '%': return argument(t, problem);
            default: break;
        }
        // Order matters, since the first match wins: the two-character operators come before their
        // one-character prefixes. With "<" ahead of "<=", the text "count <= 7" would give "<"
        // followed by a stray "=".
        static const char* const ops[] = {"==", "!=", "<>", "<=", "=<", ">=", "=>", "&&", "||", "=", "<", ">", "!"};
        for (const char* op : ops) {
            std::string_view o(op);
            if (_s.substr(_i, o.size()) == o) {
                _i += o.size();
                t.type = Tok::Op;
                t.text = std::string(o);
                return true;
            }
        }
        // A '-' starts a number only where no value has just ended. In "count > -1" the token
        // before is an operator, so -1 is read as a number; in "count -1" it is a key path, and
        // the '-' is reported as an unexpected character. A closing bracket is not in the list, so
        // "==[n] -1" still works.
        bool valueBefore = !before.empty() && (before.back().type == Tok::KeyPath || before.back().type == Tok::Number ||
                                               before.back().type == Tok::String || before.back().type == Tok::Argument ||
                                               before.back().type == Tok::RParen);
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && !valueBefore && _i + 1 < _s.size() &&
                                                            std::isdigit(static_cast<unsigned char>(_s[_i + 1]))))
            return number(t, problem);
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$' || c == '@')
            return word(t, problem);
        problem = "unexpected character '" + std::string(1, c) + "' at " + std::to_string(_i);
        return false;
    }

    // Reads up to the matching quote; the other kind of quote is ordinary text inside, as in "Ann
    // O'Neil". A conversion such as %@ between quotes is also plain text and uses up no argument.
    bool string(Token& t, std::string& problem) {
        char quote = _s[_i++];
        std::string out;
        while (_i < _s.size() && _s[_i] != quote) {
            char c = _s[_i++];
            if (c == '\\' && _i < _s.size()) {
                char e = _s[_i++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case '0': out += '\0'; break;
                    // Any other escaped character stands for itself, which is how a quote or a
                    // backslash gets into a string.
                    default: out += e; break;
                }
            } else {
                out += c;
            }
        }
        // Reaching the end here means the closing quote was not found. The check must precede the
        // step over that quote.
        if (_i >= _s.size()) {
            problem = "a string is not closed";
            return false;
        }
        ++_i;
        t.type = Tok::String;
        t.text = std::move(out);
        return true;
    }

    bool number(Token& t, std::string& problem) {
        size_t start = _i;
        if (_s[_i] == '-') ++_i;
        bool real = false;
        if (_s.substr(_i, 2) == "0x" || _s.substr(_i, 2) == "0X") {
            _i += 2;
            while (_i < _s.size() && std::isxdigit(static_cast<unsigned char>(_s[_i]))) ++_i;
        } else {
            // A sign is part of the number only directly after an exponent letter, so "1e-3" is
            // one token. The loop takes in more than a valid number on purpose of the later check:
            // "1.2.3" is collected whole and then refused.
            while (_i < _s.size() && (std::isdigit(static_cast<unsigned char>(_s[_i])) || _s[_i] == '.' ||
                                      _s[_i] == 'e' || _s[_i] == 'E' ||
                                      ((_s[_i] == '-' || _s[_i] == '+') && (_s[_i - 1] == 'e' || _s[_i - 1] == 'E')))) {
                // A dot or an exponent makes the value a double; other numbers stay integers, so 7
                // is a long long and 2.5 a double.
                real = real || _s[_i] == '.' || _s[_i] == 'e' || _s[_i] == 'E';
                ++_i;
            }
        }
        std::string text(_s.substr(start, _i - start));
        char* end = nullptr;
        t.type = Tok::Number;
        // Base 0 in the integer branch lets strtoll recognise the hexadecimal prefix: "0x1F" gives
        // 31.
        if (real) t.value = OBValue(std::strtod(text.c_str(), &end));
        else t.value = OBValue(static_cast<long long>(std::strtoll(text.c_str(), &end, 0)));
        // The conversion must use up the whole text. For "12e" strtod stops at the 'e', and the
        // format is refused rather than read as 12.
        if (!end || *end) {
            problem = "'" + text + "' is not a number";
            return false;
        }
        return true;
    }

    bool word(Token& t, std::string& problem) {
        // A key path: steps joined by dots; '#' before a step makes a word of the language a key.
        std::string path;
        bool escapedFirst = false;
        for (;;) {
            bool escaped = _i < _s.size() && _s[_i] == '#';
            if (escaped) ++_i;
            // The path is empty only while the first step is read, so a '#' on a later step does
            // not affect the word check below.
            if (path.empty()) escapedFirst = escaped;
            size_t start = _i;
            while (_i < _s.size() && (std::isalnum(static_cast<unsigned char>(_s[_i])) || _s[_i] == '_' ||
                                      _s[_i] == '$' || _s[_i] == '@'))
                ++_i;
            // Catches a missing step, as in "a..b", in "a." or after a lone '#', and also
            // guarantees that the loop moves forward.
            if (_i == start) {
                problem = "a key path step is empty at " + std::to_string(_i);
                return false;
            }
            path += _s.substr(start, _i - start);
            if (_i < _s.size() && _s[_i] == '.') {
                path += '.';
                ++_i;
                continue;
            }
            break;
        }
        // Only an unescaped name without dots can be a word. So "in" becomes the word IN, while
        // "#in" and "in.x" stay key paths with their letter case unchanged.
        if (!escapedFirst && path.find('.') == std::string::npos) {
            std::string upper = path;
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            for (const char* w : kWords)
                if (upper == w) {
                    t.type = Tok::Word;
                    t.text = upper;
                    return true;
                }
        }
        // The prefix names the evaluated object itself, so "SELF.name" becomes "name". A bare SELF
        // was already returned as a word above.
        if (path.rfind("SELF.", 0) == 0) path = path.substr(5);
        t.type = Tok::KeyPath;
        t.text = std::move(path);
        return true;
    }

    bool argument(Token& t, std::string& problem) {
        // Skips the '%' and then any length modifiers. They carry no meaning here because the
        // argument is already a typed value: "%ld" and "%d" behave alike.
        ++_i;
        while (_i < _s.size() && std::strchr("hlqLzjt", _s[_i])) ++_i;
        if (_i >= _s.size()) {
            problem = "a format ends in '%'";
            return false;
        }
        char conversion = _s[_i++];
        if (conversion == '%') {
            problem = "'%%' is not a value";
            return false;
        }
        // The conversion letter is checked but does not convert anything; the argument keeps its
        // own type. Only 'K' changes the result, by marking the string as a key path.
        if (!std::strchr("@KdiuxXofeEgGcsSp", conversion)) {
            problem = std::string("the conversion '%") + conversion + "' is not supported";
            return false;
        }
        if (_next >= _args.size()) {
            problem = "the format needs more arguments than the " + std::to_string(_args.size()) + " given";
            return false;
        }
        t.type = Tok::Argument;
        t.value = _args[_next++];
        t.keyPathArgument = conversion == 'K';
        if (t.keyPathArgument && !t.value.isString()) {
            problem = "the argument for %K is not a key path string";
            return false;
        }
        return true;
    }

    std::string_view _s;
    const OBArray& _args;
    size_t _i = 0;
    size_t _next = 0;
};

class Parser {
public:
    // The problem string is held by reference and must outlive the parser. The token list must end
    // with End, as tokenize leaves it.
    Parser(std::vector<Token> tokens, std::string& problem) : _t(std::move(tokens)), _problem(problem) {}

    Ref<OBPredicate> parseAll() {
        Ref<OBPredicate> p = parseOr();
        // A predicate followed by more tokens is an error. "count = 3 extra" parses as far as the
        // 3 and then fails with "unexpected text at 10".
        if (p && peek().type != Tok::End) return fail("unexpected text at " + std::to_string(peek().position));
        return p;
    }

private:
    // Reading past the end gives the last token, End, again and again, so the parse methods need
    // no bounds checks. The references stay valid because the list is not changed after
    // construction.
    const Token& peek(size_t ahead = 0) const { return _t[std::min(_pos + ahead, _t.size() - 1)]; }
    const Token& take() { return _t[std::min(_pos++, _t.size() - 1)]; }
    bool isOp(std::string_view op) const { return peek().type == Tok::Op && peek().text == op; }
    std::nullptr_t fail(std::string problem) {
        // The first message wins, since callers further up may fail again with something less
        // precise. Returning nullptr_t lets methods that return a Ref write "return fail(...)".
        if (_problem.empty()) _problem = std::move(problem);
        return nullptr;
    }

    // OR binds loosest because each of its parts is a complete AND chain: "a = 1 OR b = 2 AND c =
    // 3" groups the last two. A chain of ORs gives one compound with all the parts, and a single
    // part is returned without a wrapper.
    Ref<OBPredicate> parseOr() {
        std::vector<Ref<OBPredicate>> parts;
        for (;;) {
            Ref<OBPredicate> p = parseAnd();
            if (!p) return nullptr;
            parts.push_back(p);
            if (!(wordIs(peek(), "OR") || isOp("||"))) break;
            take();
        }
        return parts.size() == 1 ? parts[0] : Ref<OBPredicate>(OBCompoundPredicate::orPredicateWithSubpredicates(parts));
    }

    Ref<OBPredicate> parseAnd() {
        std::vector<Ref<OBPredicate>> parts;
        for (;;) {
            Ref<OBPredicate> p = parseNot();
            if (!p) return nullptr;
            parts.push_back(p);
            if (!(wordIs(peek(), "AND") || isOp("&&"))) break;
            take();
        }
        return parts.size() == 1 ? parts[0] : Ref<OBPredicate>(OBCompoundPredicate::andPredicateWithSubpredicates(parts));
    }

    // NOT applies to the nearest primary only, so "NOT a = 1 AND b = 2" negates just the first
    // comparison. The recursion accepts repeated negations.
    Ref<OBPredicate> parseNot() {
        if (wordIs(peek(), "NOT") || isOp("!")) {
            take();
            Ref<OBPredicate> p = parseNot();
            return p ? Ref<OBPredicate>(OBCompoundPredicate::notPredicateWithSubpredicate(p)) : nullptr;
        }
        return parsePrimary();
    }

    Ref<OBPredicate> parsePrimary() {
        if (wordIs(peek(), "TRUEPREDICATE")) {
            take();
            return OBPredicate::predicateWithValue(true);
        }
        if (wordIs(peek(), "FALSEPREDICATE")) {
            take();
            return OBPredicate::predicateWithValue(false);
        }
        if (peek().type == Tok::LParen) {
            // Either a predicate in parentheses or a comparison whose left side is.
            size_t mark = _pos;
            take();
            std::string saved = _problem;
            Ref<OBPredicate> inner = parseOr();
            if (inner && peek().type == Tok::RParen) {
                take();
                return inner;
            }
            // The first attempt failed, so both the position and the message are put back. For
            // "(count) = 7" the attempt stops at ')' where it expects an operator; the second
            // reading then takes "(count)" as the left expression. Without restoring the message,
            // a later error would be hidden behind the abandoned one.
            _pos = mark;
            _problem = saved;
        }
        return parseComparison();
    }

    Ref<OBPredicate> parseComparison() {
        OBComparisonPredicateModifier modifier = OBDirectPredicateModifier;
        if (wordIs(peek(), "ANY") || wordIs(peek(), "SOME")) {
            take();
            modifier = OBAnyPredicateModifier;
        } else if (wordIs(peek(), "ALL") || wordIs(peek(), "NONE")) {
            return fail("the " + peek().text + " modifier is not supported");
        }
        Ref<OBExpression> left = parseExpression();
        if (!left) return nullptr;
        std::optional<OBPredicateOperatorType> type = parseOperator();
        if (!type) return nullptr;
        uint64_t options = 0;
        // The options are optional and follow the operator. Spaces were dropped by the lexer, so
        // "==[n]" and "== [n]" are the same here.
        if (peek().type == Tok::LBracket && !parseOptions(options)) return nullptr;
        Ref<OBExpression> right = parseExpression();
        if (!right) return nullptr;
        return OBComparisonPredicate::predicateWithLeftExpression_rightExpression_modifier_type_options(
            left, right, modifier, *type, options);
    }

    std::optional<OBPredicateOperatorType> parseOperator() {
        const Token& t = take();
        if (t.type == Tok::Op) {
            if (t.text == "=" || t.text == "==") return OBEqualToPredicateOperatorType;
            if (t.text == "!=" || t.text == "<>") return OBNotEqualToPredicateOperatorType;
            if (t.text == "<") return OBLessThanPredicateOperatorType;
            if (t.text == "<=" || t.text == "=<") return OBLessThanOrEqualToPredicateOperatorType;
            if (t.text == ">") return OBGreaterThanPredicateOperatorType;
            if (t.text == ">=" || t.text == "=>") return OBGreaterThanOrEqualToPredicateOperatorType;
        }
        if (t.type == Tok::Word) {
            if (t.text == "IN") return OBInPredicateOperatorType;
            if (t.text == "BEGINSWITH") return OBBeginsWithPredicateOperatorType;
            if (t.text == "ENDSWITH") return OBEndsWithPredicateOperatorType;
            if (t.text == "CONTAINS") return OBContainsPredicateOperatorType;
            // These are known words without an implementation, so they get a message of their own
            // instead of the general one below.
            if (t.text == "LIKE" || t.text == "MATCHES" || t.text == "BETWEEN") {
                fail("the " + t.text + " operator is not supported");
                return std::nullopt;
            }
        }
        fail("expected a comparison operator at " + std::to_string(t.position));
        return std::nullopt;
    }

    bool parseOptions(uint64_t& options) {
        take();
        const Token& t = take();
        // Exactly one name must stand between the brackets: "[cd]" is accepted, while "[]" and
        // "[c, d]" are malformed.
        if (t.type != Tok::KeyPath || peek().type != Tok::RBracket) {
            fail("malformed comparison options at " + std::to_string(t.position));
            return false;
        }
        take();
        // Each letter sets one flag, so order and repetition make no difference. Capital letters
        // are not recognised.
        for (char c : t.text) {
            switch (c) {
                case 'c': options |= OBCaseInsensitivePredicateOption; break;
                case 'd': options |= OBDiacriticInsensitivePredicateOption; break;
                case 'n': options |= OBNormalizedPredicateOption; break;
                default:
                    fail(std::string("unknown comparison option '") + c + "'");
                    return false;
            }
        }
        return true;
    }

    Ref<OBExpression> parseExpression() {
        const Token& t = take();
        switch (t.type) {
            case Tok::KeyPath: return OBExpression::expressionForKeyPath(t.text);
            case Tok::String: return OBExpression::expressionForConstantValue(OBValue(t.text));
            case Tok::Number: return OBExpression::expressionForConstantValue(t.value);
            case Tok::Argument:
                return t.keyPathArgument ? OBExpression::expressionForKeyPath(t.value.string())
                                         : OBExpression::expressionForConstantValue(t.value);
            case Tok::LBrace: return parseAggregate(Tok::RBrace);
            case Tok::LParen: {
                // "(%@)" is the value itself; "(a, b)" an aggregate.
                Ref<OBExpression> first = parseExpression();
                if (!first) return nullptr;
                // One expression in parentheses is not made into a list. In "%K IN (%@)" with an
                // array argument, wrapping it would give an array inside an array. It also means
                // that "(1)" is the number 1, whereas "{1}" is a list of one.
                if (peek().type == Tok::RParen) {
                    take();
                    return first;
                }
                std::vector<Ref<OBExpression>> items{first};
                return parseAggregateRest(items, Tok::RParen);
            }
            case Tok::Word:
                if (t.text == "TRUE" || t.text == "YES") return OBExpression::expressionForConstantValue(OBValue(true));
                if (t.text == "FALSE" || t.text == "NO") return OBExpression::expressionForConstantValue(OBValue(false));
                if (t.text == "NIL" || t.text == "NULL") return OBExpression::expressionForConstantValue(OBValue());
                if (t.text == "SELF") return OBExpression::expressionForEvaluatedObject();
                if (t.text == "CAST") return parseCast();
                break;
            default: break;
        }
        return fail("expected a value or a key path at " + std::to_string(t.position));
    }

    // The opening brace has already been taken. Empty braces give an aggregate with no items, not
    // a constant array.
    Ref<OBExpression> parseAggregate(Tok close) {
        std::vector<Ref<OBExpression>> items;
        if (peek().type == close) {
            take();
            return OBExpression::expressionForAggregate(items);
        }
        Ref<OBExpression> first = parseExpression();
        if (!first) return nullptr;
        items.push_back(first);
        return parseAggregateRest(items, close);
    }

    Ref<OBExpression> parseAggregateRest(std::vector<Ref<OBExpression>>& items, Tok close) {
        while (peek().type == Tok::Comma) {
            take();
            Ref<OBExpression> e = parseExpression();
            if (!e) return nullptr;
            items.push_back(e);
        }
        // The loop ends at the first token that is not a comma, and that token must be the
        // expected closer: a list opened with '{' cannot end with ')'.
        if (take().type != close) return fail("an aggregate is not closed");
        // An aggregate of constants is a constant array, which the store binds as a list.
        OBArray constants;
        for (const auto& e : items) {
            // One item that is not constant keeps the whole list as expressions: "{1, 2}" becomes
            // a constant array, but "{1, count}" stays an aggregate to be evaluated.
            if (e->expressionType() != OBConstantValueExpressionType) return OBExpression::expressionForAggregate(items);
            constants.push_back(e->constantValue());
        }
        return OBExpression::expressionForConstantValue(OBValue(std::move(constants)));
    }

    // CAST(seconds, "OBDate"): a date, as dates are written back out.
    Ref<OBExpression> parseCast() {
        // The checks run from left to right and stop at the first mismatch, so each take() reads
        // the token that follows the last accepted one. A negative number is allowed, since '-'
        // after '(' starts a number.
        if (take().type != Tok::LParen) return fail("CAST needs parentheses");
        const Token& seconds = take();
        if (seconds.type != Tok::Number || take().type != Tok::Comma) return fail("CAST needs a number");
        const Token& type = take();
        if (type.type != Tok::String || type.text != "OBDate" || take().type != Tok::RParen)
            return fail("only CAST(…, \"OBDate\") is supported");
        return OBExpression::expressionForConstantValue(
            OBValue(OBDate::withTimeIntervalSinceReferenceDate(seconds.value.doubleValue())));
    }

    std::vector<Token> _t;
    size_t _pos = 0;
    std::string& _problem;
};

}  // namespace

Ref<OBPredicate> obParsePredicateFormat(std::string_view format, const OBArray& arguments, std::string& problem) {
    // Must come first: the parser's fail() writes only into an empty string, so text left by an
    // earlier call would hide the new reason.
    problem.clear();
    std::vector<Token> tokens;
    Lexer lexer(format, arguments);
    if (!lexer.tokenize(tokens, problem)) return nullptr;
    Parser parser(std::move(tokens), problem);
    Ref<OBPredicate> p = parser.parseAll();
    // Makes sure that a null result comes with a reason.
    if (!p && problem.empty()) problem = "the format is not a predicate";
    return p;
}
