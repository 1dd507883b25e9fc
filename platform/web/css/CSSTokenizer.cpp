/*
 * Turns style sheet text into a flat list of tokens in one pass from left to right. Text goes
 * through preprocess first and then tokenize, which skips comments and calls consumeToken until
 * the input ends. consumeToken picks a token kind from the next few characters and hands over to a
 * consume function, and all of them move one shared Cursor and fill in the token they are given.
 * Bad input does not stop the pass: it becomes a bad string, a bad URL, a delimiter or a token
 * marked unterminated.
 */
#include "platform/web/css/CSSTokenizer.h"
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Expects a valid code point; surrogates and values above U+10FFFF must be replaced beforehand, as
// consumeEscape does. U+FFFD takes the three-byte branch and gives EF BF BD.
void appendUTF8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Call only when isHex holds. Setting bit 0x20 lowers the letter, so F and f both give 15.
uint32_t hexValue(char c) { return c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as name characters, so a multi-byte UTF-8 character passes into a name
// byte by byte. The cast is needed where char is signed and such bytes are negative.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (unsigned char)c >= 0x80; }
bool isName(char c) { return isNameStart(c) || isDigit(c) || c == '-'; }
// CR and FF are absent because preprocess has already turned them into LF.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// The c >= 0 test keeps UTF-8 bytes, negative where char is signed, from counting as control
// characters.
bool isNonPrintable(char c) { return (c >= 0 && c <= 8) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F; }

// A cursor over the preprocessed text; reads past the end answer NUL.
class Cursor {
public:
    // Keeps a reference, so the text must outlive the cursor.
    explicit Cursor(const std::string& s) : _s(s) {}
    // Preprocessed text contains no NUL, so there a NUL answer means the end of input.
    char at(size_t ahead = 0) const { return _i + ahead < _s.size() ? _s[_i + ahead] : '\0'; }
    bool atEnd(size_t ahead = 0) const { return _i + ahead >= _s.size(); }
    size_t pos() const { return _i; }
    // Stops at the end of the text, so callers may skip a closing pair that is not there.
    void advance(size_t n = 1) { _i = std::min(_s.size(), _i + n); }
    // A backslash before the end of input is an escape too (of U+FFFD).
    bool validEscape(size_t ahead = 0) const { return !atEnd(ahead) && at(ahead) == '\\' && (atEnd(ahead + 1) || at(ahead + 1) != '\n'); }
    bool startsIdentifier(size_t ahead = 0) const {
        char c = at(ahead);
        // A hyphen needs a name start, a second hyphen or an escape after it: -a and --a qualify,
        // -1 does not.
        if (c == '-') return (isNameStart(at(ahead + 1)) && !atEnd(ahead + 1)) || at(ahead + 1) == '-' || validEscape(ahead + 1);
        if (c == '\\') return validEscape(ahead);
        return !atEnd(ahead) && isNameStart(c);
    }
    bool startsNumber() const {
        char c = at();
        // A sign or a dot counts only with a digit behind it, so +.5 is a number and a lone + or .
        // stays a delimiter.
        if (c == '+' || c == '-') return isDigit(at(1)) || (at(1) == '.' && isDigit(at(2)));
        if (c == '.') return isDigit(at(1));
        return isDigit(c);
    }

    // After the backslash.
    void consumeEscape(std::string& out) {
        if (atEnd()) {
            appendUTF8(out, kReplacement);
            return;
        }
        // Copies the whole UTF-8 character, since taking only its lead byte would split it.
        if (!isHex(at())) {
            size_t len = utf8Length(at());
            out.append(_s, _i, len);
            advance(len);
            return;
        }
        uint32_t value = 0;
        // Six digits at most, so the value stays within 0xFFFFFF and cannot overflow.
        for (int n = 0; n < 6 && isHex(at()); ++n, advance()) value = value * 16 + hexValue(at());
        // One whitespace character ends the escape and belongs to it: \41 followed by a space and
        // B gives AB, while \41B is the single character U+041B.
        if (isSpace(at())) advance();
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) value = kReplacement;
        appendUTF8(out, value);
    }
    std::string consumeName() {
        std::string out;
        while (!atEnd()) {
            if (isName(at())) {
                out += at();
                advance();
            } else if (validEscape()) {
                advance();
                consumeEscape(out);
            } else {
                break;
            }
        }
        return out;
    }
    // Expects startsNumber to have held. The source text, sign included, is kept in value beside
    // the parsed number.
    void consumeNumber(CSSToken& t) {
        size_t start = _i;
        bool integer = true;
        if (at() == '+' || at() == '-') advance();
        while (isDigit(at())) advance();
        // A dot without a digit after it is left for the next token.
        if (at() == '.' && isDigit(at(1))) {
            integer = false;
            advance();
            while (isDigit(at())) advance();
        }
        // The e is an exponent only if digits follow, with or without a sign. In 1em it stays
        // behind and becomes the start of the unit.
        if ((at() == 'e' || at() == 'E') && (isDigit(at(1)) || ((at(1) == '+' || at(1) == '-') && isDigit(at(2))))) {
            integer = false;
            // Skips the e and the sign or first digit after it; the loop takes the remaining
            // digits.
            advance(2);
            while (isDigit(at())) advance();
        }
        t.value = _s.substr(start, _i - start);
        t.number = std::strtod(t.value.c_str(), nullptr);
        // An exponent too large for a double, as in 1e999, parses as infinity and is replaced by a
        // finite number of the same sign.
        if (!std::isfinite(t.number)) t.number = t.number > 0 ? 3.4e38 : -3.4e38;
        t.isInteger = integer;
    }
    void consumeWhitespace() {
        while (isSpace(at()) && !atEnd()) advance();
    }
    static size_t utf8Length(char lead) {
        unsigned char c = (unsigned char)lead;
        return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }

private:
    const std::string& _s;
    size_t _i = 0;
};

// Starts after the opening quote. Input that ends inside still gives a String with what was read
// so far, marked unterminated.
void consumeString(Cursor& c, CSSToken& t, char quote) {
    t.type = CSSTokenType::String;
    for (;;) {
        if (c.atEnd()) {
            t.unterminated = true;
            return;
        }
        char ch = c.at();
        if (ch == quote) {
            c.advance();
            return;
        }
        if (ch == '\n') {
            // The newline is not consumed, so it comes out as whitespace after the bad string.
            t.type = CSSTokenType::BadString;
            return;
        }
        if (ch == '\\') {
            // A backslash as the very last character adds nothing; the next round sees the end.
            if (c.atEnd(1)) {
                c.advance();
                continue;
            }
            if (c.at(1) == '\n') {
                // A backslash before a newline continues the string on the next line, and neither
                // character is kept.
                c.advance(2);
                continue;
            }
            c.advance();
            c.consumeEscape(t.value);
            continue;
        }
        t.value += ch;
        c.advance();
    }
}

void consumeBadURLRemnants(Cursor& c) {
    while (!c.atEnd()) {
        if (c.at() == ')') {
            c.advance();
            return;
        }
        // Escapes are skipped as a unit so that an escaped ) does not end the bad URL early.
        if (c.validEscape()) {
            c.advance();
            std::string ignored;
            c.consumeEscape(ignored);
        } else {
            c.advance();
        }
    }
}

// Reads an unquoted URL, starting after the opening parenthesis. Leaving the loop by break means
// the URL is malformed; the good endings return from inside it.
void consumeURL(Cursor& c, CSSToken& t) {
    t.type = CSSTokenType::URL;
    t.value.clear();
    c.consumeWhitespace();
    for (;;) {
        if (c.atEnd()) {
            t.unterminated = true;
            return;
        }
        char ch = c.at();
        if (ch == ')') {
            c.advance();
            return;
        }
        // Whitespace may stand only before the closing parenthesis or the end: url(a ) is the URL
        // a, but url(a b) is bad.
        if (isSpace(ch)) {
            c.consumeWhitespace();
            if (c.atEnd()) {
                t.unterminated = true;
                return;
            }
            if (c.at() == ')') {
                c.advance();
                return;
            }
            break;
        }
        if (ch == '"' || ch == '\'' || ch == '(' || isNonPrintable(ch)) break;
        if (ch == '\\') {
            if (!c.validEscape()) break;
            c.advance();
            c.consumeEscape(t.value);
            continue;
        }
        t.value += ch;
        c.advance();
    }
    t.type = CSSTokenType::BadURL;
    t.value.clear();
    consumeBadURLRemnants(c);
}

void consumeIdentLike(Cursor& c, CSSToken& t) {
    std::string name = c.consumeName();
    // Compared after escapes are decoded, so \75rl( is recognised as well, and in either case.
    bool isURL = name.size() == 3 && (name[0] | 0x20) == 'u' && (name[1] | 0x20) == 'r' && (name[2] | 0x20) == 'l';
    if (c.at() == '(' && !c.atEnd()) {
        c.advance();
        if (isURL) {
            size_t n = 0;
            while (isSpace(c.at(n)) && isSpace(c.at(n + 1))) ++n;
            char next = isSpace(c.at(n)) ? c.at(n + 1) : c.at(n);
            if (next != '"' && next != '\'') {
                consumeURL(c, t);
                return;
            }
        }
        t.type = CSSTokenType::Function;
        t.value = std::move(name);
        return;
    }
    t.type = CSSTokenType::Ident;
    t.value = std::move(name);
}

void consumeNumeric(Cursor& c, CSSToken& t) {
    c.consumeNumber(t);
    // Must come after the exponent has been read: 1e3px is 1000 with unit px.
    if (c.startsIdentifier()) {
        t.type = CSSTokenType::Dimension;
        t.unit = c.consumeName();
    } else if (c.at() == '%') {
        c.advance();
        t.type = CSSTokenType::Percentage;
    } else {
        t.type = CSSTokenType::Number;
    }
}

void consumeComment(Cursor& c) {
    c.advance(2);
    while (!c.atEnd() && !(c.at() == '*' && c.at(1) == '/')) c.advance();
    c.advance(2);
}

CSSTokenType simpleType(char ch) {
    switch (ch) {
    case '(': return CSSTokenType::LeftParen;
    case ')': return CSSTokenType::RightParen;
    case '[': return CSSTokenType::LeftBracket;
    case ']': return CSSTokenType::RightBracket;
    case '{': return CSSTokenType::LeftBrace;
    case '}': return CSSTokenType::RightBrace;
    case ',': return CSSTokenType::Comma;
    case ':': return CSSTokenType::Colon;
    case ';': return CSSTokenType::Semicolon;
    default: return CSSTokenType::Delim;
    }
}

// Must not be called at the end of input. Each branch moves the cursor by at least one byte, which
// is what lets tokenize finish.
void consumeToken(Cursor& c, CSSToken& t) {
    char ch = c.at();
    if (isSpace(ch)) {
        c.consumeWhitespace();
        t.type = CSSTokenType::Whitespace;
    } else if (ch == '"' || ch == '\'') {
        c.advance();
        consumeString(c, t, ch);
    } else if (ch == '#' && ((isName(c.at(1)) && !c.atEnd(1)) || c.validEscape(1))) {
        c.advance();
        t.isID = c.startsIdentifier();
        t.type = CSSTokenType::Hash;
        t.value = c.consumeName();
    } else if (c.startsNumber()) {
        consumeNumeric(c, t);
    } else if (ch == '-' && c.at(1) == '-' && c.at(2) == '>') {
        c.advance(3);
        t.type = CSSTokenType::CDC;
    } else if (ch == '<' && c.at(1) == '!' && c.at(2) == '-' && c.at(3) == '-') {
        c.advance(4);
        t.type = CSSTokenType::CDO;
    } else if (c.startsIdentifier()) {
        consumeIdentLike(c, t);
    } else if (ch == '@' && c.startsIdentifier(1)) {
        c.advance();
        t.type = CSSTokenType::AtKeyword;
        t.value = c.consumeName();
    } else if (ch == '\\') {
        c.advance();  // an invalid escape stands for itself
        t.type = CSSTokenType::Delim;
        t.value.push_back('\\');
    } else {
        size_t len = Cursor::utf8Length(ch);
        t.type = simpleType(ch);
        // Punctuation with a type of its own leaves value empty; only delimiters carry their text.
        if (t.type == CSSTokenType::Delim)
            for (size_t k = 0; k < len; ++k) t.value += c.at(k);
        c.advance(len);
    }
}

}  // namespace

std::string CSSTokenizer::preprocess(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r') {
            out += '\n';
            // Skips the LF of a CRLF pair so that it yields one newline, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (ch == '\f') {
            out += '\n';
        } else if (ch == '\0') {
            // One byte becomes three here, so token offsets fit the returned text and not the text
            // passed in.
            appendUTF8(out, kReplacement);
        } else {
            out += ch;
        }
    }
    return out;
}

std::vector<CSSToken> CSSTokenizer::tokenize(const std::string& text) {
    std::vector<CSSToken> tokens;
    Cursor c(text);
    for (;;) {
        while (c.at() == '/' && c.at(1) == '*') consumeComment(c);
        CSSToken t;
        t.begin = c.pos();
        // A fresh token already has the type EndOfFile, so only its empty range at the end of the
        // text needs setting.
        if (c.atEnd()) {
            t.end = t.begin;
            tokens.push_back(std::move(t));
            return tokens;
        }
        consumeToken(c, t);
        t.end = c.pos();
        tokens.push_back(std::move(t));
    }
}

