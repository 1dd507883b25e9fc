/*
 * Parses a group of CSS selectors and matches elements against it. The parser turns text into
 * Complex values, each a row of compounds joined by combinators, and parse then stores their
 * specificity. Matching starts at the rightmost compound and works left through ancestors and
 * earlier siblings. One unreadable part refuses the whole text, while a known selector that cannot
 * apply here is kept as Never and matches nothing. The parsed group is not modified by queries,
 * which read the tree afresh on each call.
 */
#include "platform/web/dom/DOMSelector.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMNodeList.h"
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Longer selectors than this are refused: page script could otherwise make a match cost what it likes.
constexpr size_t kMaximumSelectorLength = 16 * 1024;

// Never stands for a selector that parses but matches no element. Inside :not() it turns round, so
// :not(:hover) matches every element.
enum class SimpleKind { Id, Class, Attribute, Pseudo, Nth, Not, Never };
enum class AttributeMatch { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
enum class Pseudo { Root, Empty, FirstChild, LastChild, OnlyChild, FirstOfType, LastOfType, OnlyOfType, Lang, Enabled, Disabled, Checked };

// An+B's numbers are held far past any element's position, so the arithmetic on them never overflows.
constexpr int64_t kMaximumNthCoefficient = 1000000000;

// Callers pass bare digits and apply the sign afterwards, so a single upper clamp bounds both
// directions: 9999999999 becomes 1000000000.
int64_t nthCoefficient(std::string_view digits) { return std::min(obLongLongValue(digits), kMaximumNthCoefficient); }

// The kind decides which of the other fields mean anything; the rest keep their defaults.
struct Simple {
    SimpleKind kind = SimpleKind::Never;
    std::string name;   // id, class, attribute name, lang
    std::string value;  // attribute value
    AttributeMatch match = AttributeMatch::Exists;
    Pseudo pseudo = Pseudo::Root;
    int64_t a = 0, b = 0;  // an+b, each held to ±kMaximumNthCoefficient
    bool fromEnd = false, ofType = false;
    // A vector lets the struct hold another value of its own type. It gets one entry at most, and
    // stays empty when negatedType is set.
    std::vector<Simple> negated;  // :not(): one simple selector (or a type selector)
    std::optional<std::string> negatedType;
};

struct Compound {
    std::optional<std::string> tag;  // none: any element
    bool anyNamespace = true;
    bool noNamespace = false;
    std::vector<Simple> simples;
};

// Once parsed, there is at least one compound and exactly one combinator fewer than compounds.
// Matching relies on both when it starts at compounds.size() - 1 and reads combinators[index - 1].
struct Complex {
    std::vector<Compound> compounds;  // left to right
    std::vector<char> combinators;    // combinators[i] joins compounds[i] and compounds[i + 1]: ' ', '>', '+', '~'
    uint32_t specificity = 0;
};

bool equalFolding(std::string_view a, std::string_view b) {
    // Comparing sizes first keeps the loop within both views.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 0x7F.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class Parser {
public:
    explicit Parser(const std::string& text) : _s(text) {}

    // Each comma must be followed by another selector, so "a," fails. Text left over after the
    // last selector also fails, through the final comparison with the size.
    bool group(std::vector<Complex>& out) {
        do {
            skipSpace();
            Complex c;
            if (!complex(c)) return false;
            out.push_back(std::move(c));
            skipSpace();
        } while (eat(','));
        return _i == _s.size();
    }

private:
    // Only a reference is kept, so the text must outlive the parser.
    const std::string& _s;
    size_t _i = 0;

    bool atEnd() const { return _i >= _s.size(); }
    // Past the end this gives a zero byte, which lets callers test for a character without a
    // bounds check. Loops that copy characters also ask atEnd.
    char peek(size_t ahead = 0) const { return _i + ahead < _s.size() ? _s[_i + ahead] : '\0'; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++_i;
        return true;
    }
    bool skipSpace() {
        const size_t start = _i;
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) ++_i;
        return _i > start;
    }
    // Bytes from 0x80 up count as name characters, so UTF-8 names pass through byte by byte. A
    // backslash counts too, because it opens an escape.
    static bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80 || c == '\\'; }
    static bool nameChar(unsigned char c) { return nameStart(c) || std::isdigit(c) || c == '-'; }

    bool escape(std::string& out) {
        ++_i;  // the backslash
        if (atEnd()) return false;
        if (std::isxdigit(static_cast<unsigned char>(peek()))) {
            size_t n = 0;
            unsigned long code = 0;
            // Six hex digits at most are read, which also keeps code well inside its type.
            while (n < 6 && std::isxdigit(static_cast<unsigned char>(peek()))) {
                code = code * 16 + unsigned(std::isdigit(static_cast<unsigned char>(peek())) ? peek() - '0' : std::tolower(peek()) - 'a' + 10);
                ++_i, ++n;
            }
            // One space after the digits ends the escape and is swallowed: "\31 23" reads as
            // "123".
            if (std::isspace(static_cast<unsigned char>(peek()))) ++_i;
            // Zero and values past the last Unicode code point become U+FFFD, the replacement
            // character.
            appendUTF8(out, code == 0 || code > 0x10FFFF ? 0xFFFD : code);
            return true;
        }
        // Any other character stands for itself. Of a multi-byte character this takes the first
        // byte, and the caller's loop copies the rest.
        out += _s[_i++];
        return true;
    }
    static void appendUTF8(std::string& out, unsigned long c) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000) out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        else out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }

    bool identifier(std::string& out) {
        out.clear();
        if (peek() == '-') out += _s[_i++];
        if (!nameStart(static_cast<unsigned char>(peek()))) return false;
        // Escapes are decoded on the way, so the stored name is the one to compare with the
        // document, not the text as written.
        while (!atEnd() && nameChar(static_cast<unsigned char>(peek()))) {
            if (peek() == '\\') {
                if (!escape(out)) return false;
            } else {
                out += _s[_i++];
            }
        }
        return true;
    }

    bool string(std::string& out) {
        // The caller has already seen the quote here; the same character must close the string.
        const char quote = _s[_i++];
        out.clear();
        while (!atEnd() && peek() != quote) {
            if (peek() == '\\') {
                // A backslash before a newline continues the string on the next line and adds
                // nothing to the value.
                if (peek(1) == '\n') {
                    _i += 2;
                    continue;
                }
                if (!escape(out)) return false;
            } else if (peek() == '\n') {
                return false;
            } else {
                out += _s[_i++];
            }
        }
        // Fails when the text ran out before the closing quote.
        return eat(quote);
    }

    // An element name with its optional namespace prefix ("*|", "|"); other prefixes are not declared here.
    bool typeSelector(Compound& c) {
        const size_t start = _i;
        std::string name;
        bool star = eat('*');
        if (!star && !identifier(name)) {
            // Having no type selector counts as success with nothing consumed. The callers compare
            // positions to tell whether one was read, so the position has to be put back.
            if (peek() != '|') return _i = start, true;
        }
        if (peek() == '|' && peek(1) != '=') {
            ++_i;
            if (star) c.anyNamespace = true;
            else if (name.empty()) c.anyNamespace = false, c.noNamespace = true;
            else return false;  // an undeclared prefix
            star = eat('*');
            if (!star && !identifier(name)) return false;
        }
        // For "*" the tag stays unset, which matches any name and adds nothing to the specificity.
        if (!star) c.tag = name;
        return true;
    }

    bool nth(Simple& s) {
        skipSpace();
        std::string word;
        size_t start = _i;
        if (identifier(word)) {
            std::string w = lower(word);
            if (w == "odd") return s.a = 2, s.b = 1, true;
            if (w == "even") return s.a = 2, s.b = 0, true;
            // The word may be the start of a formula: identifier reads "n-1" or "-n" whole, so the
            // text has to be read again from the start.
            _i = start;
        }
        // [+-]? digits? n ([+-] digits)? | [+-]? digits
        int sign = 1;
        if (eat('-')) sign = -1;
        else eat('+');
        std::string digits;
        while (std::isdigit(static_cast<unsigned char>(peek()))) digits += _s[_i++];
        if (peek() == 'n' || peek() == 'N') {
            ++_i;
            // A missing number means 1, so "-n+3" gives a = -1 and b = 3, which picks the first
            // three positions.
            s.a = sign * (digits.empty() ? 1 : nthCoefficient(digits));
            skipSpace();
            int bsign = 0;
            if (eat('+')) bsign = 1;
            else if (eat('-')) bsign = -1;
            if (bsign) {
                skipSpace();
                std::string bd;
                while (std::isdigit(static_cast<unsigned char>(peek()))) bd += _s[_i++];
                // A sign must be followed by digits: "2n+" is refused.
                if (bd.empty()) return false;
                s.b = bsign * nthCoefficient(bd);
            }
            return true;
        }
        if (digits.empty()) return false;
        // A plain number is a formula without a step: "3" gives a = 0, b = 3 and matches position
        // 3 alone.
        s.a = 0;
        s.b = sign * nthCoefficient(digits);
        return true;
    }

    bool attribute(Simple& s) {
        skipSpace();
        s.kind = SimpleKind::Attribute;
        if (eat('*') || (peek() == '|' && peek(1) != '=')) {
            if (!eat('|')) return false;
        }
        if (!identifier(s.name)) return false;
        skipSpace();
        static const std::pair<std::string_view, AttributeMatch> kOps[] = {
            {"~=", AttributeMatch::Includes}, {"|=", AttributeMatch::DashMatch}, {"^=", AttributeMatch::Prefix},
            {"$=", AttributeMatch::Suffix},   {"*=", AttributeMatch::Substring}, {"=", AttributeMatch::Equals}};
        // If no operator fits, match stays Exists and "[title]" merely asks for presence. The
        // position can equal the size at most, which compare accepts, so text that stops here
        // fails at the missing bracket.
        for (const auto& [op, kind] : kOps)
            if (_s.compare(_i, op.size(), op) == 0) {
                _i += op.size();
                s.match = kind;
                skipSpace();
                if (peek() == '"' || peek() == '\'') {
                    if (!string(s.value)) return false;
                } else if (!identifier(s.value)) {
                    return false;
                }
                skipSpace();
                break;
            }
        return eat(']');
    }

    bool pseudo(Simple& s, bool insideNot) {
        // The first colon is already consumed, so a second one here marks the pseudo-element form.
        // The four older names are accepted with a single colon as well.
        const bool element = eat(':');
        std::string name;
        if (!identifier(name)) return false;
        name = lower(name);
        if (element || name == "first-line" || name == "first-letter" || name == "before" || name == "after") {
            if (insideNot) return false;
            if (element && name != "first-line" && name != "first-letter" && name != "before" && name != "after" &&
                name != "selection")
                return false;
            // A pseudo-element is not an element of the tree, so the selector is valid but selects
            // nothing.
            s.kind = SimpleKind::Never;
            return true;
        }
        if (eat('(')) {
            // Stays false for an unknown function and for :not() inside :not(), and either one
            // refuses the whole text.
            bool ok = false;
            if (name == "not" && !insideNot) ok = negation(s);
            else if (name == "lang") {
                skipSpace();
                s.kind = SimpleKind::Pseudo;
                s.pseudo = Pseudo::Lang;
                ok = identifier(s.name);
            } else if (name == "nth-child" || name == "nth-last-child" || name == "nth-of-type" || name == "nth-last-of-type") {
                s.kind = SimpleKind::Nth;
                // The name itself carries the variant: "nth-last-of-type" sets both flags and
                // "nth-child" sets neither.
                s.fromEnd = name.find("last") != std::string::npos;
                s.ofType = name.find("of-type") != std::string::npos;
                ok = nth(s);
            }
            skipSpace();
            return ok && eat(')');
        }
        static const std::pair<std::string_view, Pseudo> kPseudo[] = {
            {"root", Pseudo::Root},           {"empty", Pseudo::Empty},           {"first-child", Pseudo::FirstChild},
            {"last-child", Pseudo::LastChild}, {"only-child", Pseudo::OnlyChild},  {"first-of-type", Pseudo::FirstOfType},
            {"last-of-type", Pseudo::LastOfType}, {"only-of-type", Pseudo::OnlyOfType}, {"enabled", Pseudo::Enabled},
            {"disabled", Pseudo::Disabled},   {"checked", Pseudo::Checked}};
        for (const auto& [n, p] : kPseudo)
            if (name == n) {
                s.kind = SimpleKind::Pseudo;
                s.pseudo = p;
                return true;
            }
        static const std::string_view kDynamic[] = {"link", "visited", "hover", "active", "focus", "target", "indeterminate"};
        for (auto n : kDynamic)
            if (name == n) {
                // These are accepted so that the rest of a group still works: "a:hover, b" goes on
                // matching b.
                s.kind = SimpleKind::Never;
                return true;
            }
        return false;
    }

    bool negation(Simple& s) {
        skipSpace();
        s.kind = SimpleKind::Not;
        Compound c;
        const size_t start = _i;
        if (!typeSelector(c)) return false;
        // A moved position means a type selector was read. Otherwise the argument has to be one
        // simple selector.
        if (_i > start) {
            // The star is written out because the presence of negatedType marks this form.
            // nameMatches accepts it for any element, so :not(*) matches nothing.
            s.negatedType = c.tag ? *c.tag : std::string("*");
            return true;
        }
        Simple inner;
        // Passing true bars a nested :not(), so the recursion in matching and in specificity goes
        // one level deep at most.
        if (!simple(inner, true)) return false;
        s.negated.push_back(std::move(inner));
        return true;
    }

    bool simple(Simple& s, bool insideNot) {
        if (eat('#')) {
            s.kind = SimpleKind::Id;
            return identifier(s.name);
        }
        if (eat('.')) {
            s.kind = SimpleKind::Class;
            return identifier(s.name);
        }
        if (eat('[')) return attribute(s);
        if (eat(':')) return pseudo(s, insideNot);
        return false;
    }

    bool compound(Compound& c) {
        const size_t start = _i;
        if (!typeSelector(c)) return false;
        while (!atEnd()) {
            char p = peek();
            if (p != '#' && p != '.' && p != '[' && p != ':') break;
            Simple s;
            if (!simple(s, false)) return false;
            c.simples.push_back(std::move(s));
        }
        // An empty compound is an error, which is what refuses empty text, "a,,b" and a leading
        // combinator such as "> p".
        return _i > start;
    }

    bool complex(Complex& out) {
        Compound first;
        if (!compound(first)) return false;
        out.compounds.push_back(std::move(first));
        for (;;) {
            // Space is a combinator only if another compound follows it. In "a > b c" the spaces
            // round ">" are dropped and the one before c becomes the combinator.
            const bool space = skipSpace();
            char combinator = ' ';
            if (peek() == '>' || peek() == '+' || peek() == '~') {
                combinator = _s[_i++];
                skipSpace();
            } else if (!space || atEnd() || peek() == ',') {
                return true;
            }
            Compound next;
            if (!compound(next)) return false;
            // Stored after the next compound has parsed, so the two lists stay in step.
            out.combinators.push_back(combinator);
            out.compounds.push_back(std::move(next));
        }
    }
};

// Ids, classes and types weigh 0x10000, 0x100 and 1, so "#a .b p" comes to 0x10101. :not() adds
// nothing of its own and counts as its argument.
uint32_t specificityOf(const Simple& s) {
    switch (s.kind) {
        case SimpleKind::Id: return 0x10000;
        case SimpleKind::Not:
            if (s.negatedType) return *s.negatedType == "*" ? 0 : 1;
            return s.negated.empty() ? 0 : specificityOf(s.negated[0]);
        case SimpleKind::Never: return 1;
        default: return 0x100;
    }
}

uint32_t specificityOf(const Complex& c) {
    // The length limit keeps this sum in range: 16384 characters hold at most 8192 ids, which
    // makes 0x20000000.
    uint32_t total = 0;
    for (const Compound& compound : c.compounds) {
        if (compound.tag) total += 1;
        for (const Simple& s : compound.simples) total += specificityOf(s);
    }
    return total;
}

bool nameMatches(const DOMElement* e, const std::string& name) {
    if (name == "*") return true;
    // Case is ignored for HTML elements of HTML documents only, so "P" finds a p there, while in
    // an XML document the spelling must agree.
    return e->isHTMLElementOfHTMLDocument() ? equalFolding(e->localName(), name) : e->localName() == name;
}

std::optional<std::string> attributeValue(const DOMElement* e, const std::string& name) {
    const bool fold = e->isHTMLElementOfHTMLDocument();
    for (const DOMAttribute& a : e->attributes())
        if (fold ? equalFolding(a.localName, name) : a.localName == name) return a.value;
    // No value differs from an empty one: [title] matches title="" but not an element without the
    // attribute.
    return std::nullopt;
}

bool includesWord(std::string_view list, std::string_view word) {
    // No item of a list split at spaces can be empty or contain a space, yet an escape can put one
    // into the selector's name, so such a word is turned away first.
    if (word.empty() || word.find_first_of(" \t\n\r\f") != std::string_view::npos) return false;
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i]))) ++i;
        size_t start = i;
        while (i < list.size() && !std::isspace(static_cast<unsigned char>(list[i]))) ++i;
        if (list.substr(start, i - start) == word) return true;
    }
    return false;
}

bool attributeMatches(const DOMElement* e, const Simple& s) {
    std::optional<std::string> v = attributeValue(e, s.name);
    if (!v) return false;
    const std::string& value = *v;
    const std::string& want = s.value;
    switch (s.match) {
        case AttributeMatch::Exists: return true;
        case AttributeMatch::Equals: return value == want;
        case AttributeMatch::Includes: return includesWord(value, want);
        // "en" matches "en" and "en-US" but not "english". The size test comes first so that the
        // character after the prefix exists when it is read.
        case AttributeMatch::DashMatch: return value == want || (value.size() > want.size() && value.compare(0, want.size(), want) == 0 && value[want.size()] == '-');
        // An empty string is a prefix of everything, so without the first test [a^=""] would match
        // each element that has the attribute. The next two cases guard against the same.
        case AttributeMatch::Prefix: return !want.empty() && value.compare(0, want.size(), want) == 0;
        // The size test must come before the subtraction, which would wrap round for a value
        // shorter than the wanted suffix.
        case AttributeMatch::Suffix: return !want.empty() && value.size() >= want.size() && value.compare(value.size() - want.size(), want.size(), want) == 0;
        case AttributeMatch::Substring: return !want.empty() && value.find(want) != std::string::npos;
    }
    return false;
}

bool sameType(const DOMElement* a, const DOMElement* b) {
    return a->localName() == b->localName() && a->namespaceURI() == b->namespaceURI();
}

// 1-based position among the element's siblings (of its type), from the start or the end.
int64_t position(const DOMElement* e, bool fromEnd, bool ofType) {
    // Counting starts at 1 for the element itself. The walk takes time in proportion to the
    // siblings on that side.
    int64_t n = 1;
    for (const DOMElement* s = fromEnd ? e->nextElementSibling() : e->previousElementSibling(); s;
         s = fromEnd ? s->nextElementSibling() : s->previousElementSibling())
        if (!ofType || sameType(s, e)) ++n;
    return n;
}

bool nthMatches(int64_t a, int64_t b, int64_t n) {
    // Handles the plain number and keeps zero out of the division below.
    if (a == 0) return n == b;
    const int64_t k = n - b;
    // Looks for a whole step count of zero or more. For 2n+1 at position 3, k is 2 and 2 / 2 = 1
    // fits; for -n+3 at position 5, 2 / -1 is negative and fails. Division rounds towards zero, so
    // -1 / 2 passes the first test and the remainder has to reject it.
    return k / a >= 0 && k % a == 0;
}

bool langMatches(const DOMElement* e, const std::string& lang) {
    for (const DOMElement* x = e; x; x = x->parentElement()) {
        std::optional<std::string> value;
        // Within one element, xml:lang wins over a plain lang, whichever comes first.
        for (const DOMAttribute& a : x->attributes())
            if (a.localName == "lang" && (a.namespaceURI == DOMXMLNamespace || (a.namespaceURI.empty() && a.prefix.empty())))
                if (!value || a.namespaceURI == DOMXMLNamespace) value = a.value;
        if (!value) continue;
        // The nearest element that states a language decides, and the climb ends there even when
        // it does not match. An empty lang therefore hides the one inherited from further up.
        return equalFolding(*value, lang) ||
               (value->size() > lang.size() && equalFolding(value->substr(0, lang.size()), lang) && (*value)[lang.size()] == '-');
    }
    return false;
}

bool isEmpty(const DOMElement* e) {
    for (const DOMNode* n = e->firstChild(); n; n = n->nextSibling()) {
        if (n->nodeType() == DOM_ELEMENT_NODE) return false;
        // Whitespace counts as content, while comments and text nodes of zero length do not.
        if ((n->nodeType() == DOM_TEXT_NODE || n->nodeType() == DOM_CDATA_SECTION_NODE) && !n->nodeValue().empty()) return false;
    }
    return true;
}

bool isFormControl(const DOMElement* e) {
    static const std::string_view kControls[] = {"input", "button", "select", "textarea", "option", "optgroup", "fieldset"};
    // Elements outside this list match neither :enabled nor :disabled, whatever attributes they
    // carry.
    if (e->namespaceURI() != DOMXHTMLNamespace) return false;
    for (auto n : kControls)
        if (e->localName() == n) return true;
    return false;
}

bool pseudoMatches(const DOMElement* e, const Simple& s) {
    switch (s.pseudo) {
        // The parent must be the document itself, so the top of a detached subtree is not a root.
        case Pseudo::Root: return e->parentNode() && e->parentNode()->nodeType() == DOM_DOCUMENT_NODE;
        case Pseudo::Empty: return isEmpty(e);
        case Pseudo::FirstChild: return !e->previousElementSibling();
        case Pseudo::LastChild: return !e->nextElementSibling();
        case Pseudo::OnlyChild: return !e->previousElementSibling() && !e->nextElementSibling();
        case Pseudo::FirstOfType: return position(e, false, true) == 1;
        case Pseudo::LastOfType: return position(e, true, true) == 1;
        case Pseudo::OnlyOfType: return position(e, false, true) == 1 && position(e, true, true) == 1;
        case Pseudo::Lang: return langMatches(e, s.name);
        case Pseudo::Enabled: return isFormControl(e) && !e->hasAttribute("disabled");
        case Pseudo::Disabled: return isFormControl(e) && e->hasAttribute("disabled");
        case Pseudo::Checked: return isFormControl(e) && (e->hasAttribute("checked") || e->hasAttribute("selected"));
    }
    return false;
}

bool simpleMatches(const DOMElement* e, const Simple& s) {
    switch (s.kind) {
        // A missing id compares unequal to any name, as an empty optional does not equal a string.
        case SimpleKind::Id: return attributeValue(e, "id") == s.name;
        case SimpleKind::Class: return includesWord(attributeValue(e, "class").value_or(""), s.name);
        case SimpleKind::Attribute: return attributeMatches(e, s);
        case SimpleKind::Pseudo: return pseudoMatches(e, s);
        // Without a parent an element has no position to count, so these selectors fail for it.
        case SimpleKind::Nth: return e->parentNode() && nthMatches(s.a, s.b, position(e, s.fromEnd, s.ofType));
        case SimpleKind::Not:
            if (s.negatedType) return !nameMatches(e, *s.negatedType);
            // Parsing fills either negatedType or one entry of negated, so the first entry exists
            // here.
            return !simpleMatches(e, s.negated[0]);
        case SimpleKind::Never: return false;
    }
    return false;
}

bool compoundMatches(const DOMElement* e, const Compound& c) {
    // Checks run in order and stop at the first failure. A lone "*" has none to fail and matches
    // every element.
    if (c.noNamespace && !e->namespaceURI().empty()) return false;
    if (c.tag && !nameMatches(e, *c.tag)) return false;
    for (const Simple& s : c.simples)
        if (!simpleMatches(e, s)) return false;
    return true;
}

// The outcomes of matching the selector's left part, so that a failure that no
// other ancestor or sibling can mend stops the search (linear, not exponential).
enum class Outcome { Matches, FailsLocally, FailsAllSiblings, FailsCompletely };

// Matches compounds[index] against e, then searches to the left for index - 1. The recursion is as
// deep as the number of compounds, and the outcome tells the calling search whether trying another
// candidate is worthwhile.
Outcome matchFrom(const DOMElement* e, const Complex& c, size_t index) {
    // Says nothing about other elements, so the caller moves on to its next candidate.
    if (!compoundMatches(e, c.compounds[index])) return Outcome::FailsLocally;
    if (index == 0) return Outcome::Matches;
    const char combinator = c.combinators[index - 1];
    switch (combinator) {
        case ' ':
            for (const DOMElement* p = e->parentElement(); p; p = p->parentElement()) {
                Outcome o = matchFrom(p, c, index - 1);
                // FailsAllSiblings does not end this loop, because a higher ancestor has a
                // different parent and different siblings.
                if (o == Outcome::Matches || o == Outcome::FailsCompletely) return o;
            }
            // Every sibling has these same ancestors and every ancestor has fewer of them, so no
            // other candidate could succeed.
            return Outcome::FailsCompletely;
        case '>': {
            const DOMElement* p = e->parentElement();
            if (!p) return Outcome::FailsCompletely;
            Outcome o = matchFrom(p, c, index - 1);
            // Siblings share the parent that just failed, so trying them is pointless, but a
            // higher ancestor may do. In "a > b c", a b under the wrong parent still lets the
            // search reach an outer b.
            return o == Outcome::Matches || o == Outcome::FailsCompletely ? o : Outcome::FailsAllSiblings;
        }
        case '+': {
            const DOMElement* s = e->previousElementSibling();
            // This is the first sibling, and sibling searches run backwards, so none are left to
            // try.
            if (!s) return Outcome::FailsAllSiblings;
            return matchFrom(s, c, index - 1);
        }
        // Only "~" arrives here, being the last of the four combinators the parser stores.
        default:
            for (const DOMElement* s = e->previousElementSibling(); s; s = s->previousElementSibling()) {
                Outcome o = matchFrom(s, c, index - 1);
                if (o == Outcome::Matches || o == Outcome::FailsAllSiblings || o == Outcome::FailsCompletely) return o;
            }
            return Outcome::FailsAllSiblings;
    }
}

}  // namespace

struct DOMSelector::Group {
    std::vector<Complex> selectors;
};

DOMSelector::DOMSelector(std::unique_ptr<Group> group) : _group(std::move(group)) {}

// Defined here because destroying the unique_ptr needs the complete Group type.
DOMSelector::~DOMSelector() = default;

// Returns null for text that is too long or that fails to parse. Selectors read before the error
// are dropped with the group, so a partly valid group has no effect.
std::unique_ptr<DOMSelector> DOMSelector::parse(const std::string& text) {
    if (text.size() > kMaximumSelectorLength) return nullptr;
    auto group = std::make_unique<Group>();
    Parser parser(text);
    if (!parser.group(group->selectors) || group->selectors.empty()) return nullptr;
    // Worked out once here, so that queries only have to compare numbers.
    for (Complex& c : group->selectors) c.specificity = specificityOf(c);
    return std::unique_ptr<DOMSelector>(new DOMSelector(std::move(group)));
}

std::unique_ptr<DOMSelector> DOMSelector::parseOrRaise(const std::string& text) {
    std::unique_ptr<DOMSelector> selector = parse(text);
    if (!selector) DOMRaise(DOM_SYNTAX_ERR);
    return selector;
}

bool DOMSelector::matches(const DOMElement* element) const {
    if (!element) return false;
    // One matching selector is enough, and the order within the group makes no difference to the
    // answer.
    for (const Complex& c : _group->selectors)
        if (matchFrom(element, c, c.compounds.size() - 1) == Outcome::Matches) return true;
    return false;
}

// Gives the highest specificity among the selectors that match. Zero can mean no match or a match
// through "*" alone, so matches is the call that tells them apart. The element must not be null.
uint32_t DOMSelector::specificityOfMatch(const DOMElement* element) const {
    uint32_t best = 0;
    // A selector below the best so far cannot raise the result, so its tree walk is skipped.
    for (const Complex& c : _group->selectors)
        if (c.specificity >= best && matchFrom(element, c, c.compounds.size() - 1) == Outcome::Matches) best = c.specificity;
    return best;
}

Ref<DOMElement> DOMSelector::first(const DOMNode* root) const {
    Ref<DOMElement> found;
    root->forEachDescendantElement([&](DOMElement* e) {
        // Returning true carries on the walk and false ends it, so elements after the first match
        // are not tested. With no match the returned Ref is empty.
        if (!matches(e)) return true;
        found = e;
        return false;
    });
    return found;
}

Ref<DOMNodeList> DOMSelector::all(const DOMNode* root) const {
    // Matches are held by Ref while they are gathered, in the order the walk visits them, and
    // handed over in one move.
    std::vector<Ref<DOMNode>> found;
    root->forEachDescendantElement([&](DOMElement* e) {
        if (matches(e)) found.emplace_back(e);
        return true;
    });
    return DOMNodeList::make(std::move(found));
}

