/*
 * Turns path text into a list of step components and back. The text is stripped of its assertions,
 * scanned token by token into components and then written out again from them, so the written text
 * can differ from the text given. On a refusal the steps read so far stay and the value is marked
 * not valid. Coarsening builds a new value from a prefix of the components. Both texts, the
 * components and the valid flag are separate fields, and a setter changes only its own.
 */
#include "HXSimpleCFI.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <limits>

OB_REGISTERS(HXSimpleCFI);

namespace {

constexpr std::string_view kFragmentPrefix = "#epubcfi(";
constexpr std::string_view kStepCharacters = "/:^~@[],";
constexpr const char* kParseFunction = "-[HXSimpleCFI p_parseFromString:]";

// "pathStringFromFragment:" for callers by name: the path, or null for none.
OBValue pathValueFromFragment(std::string_view fragment) {
    std::optional<std::string> path = HXSimpleCFI::pathStringFromFragment(fragment);
    return path ? OBValue(std::move(*path)) : OBValue();
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A reader over the text without assertions; white space between tokens is skipped.
struct Scanner {
    std::string_view text;
    size_t at = 0;

    void skipWhite() {
        while (at < text.size() && isWhite(text[at])) ++at;
    }
    bool atEnd() {
        skipWhite();
        return at >= text.size();
    }
    // Returns only the length of the run, so a caller that wants its characters must note `at`
    // beforehand, with white space already skipped. White space ends a run: "!!" is one run, "! !"
    // is two.
    size_t runOf(std::string_view set) {
        skipWhite();
        const size_t start = at;
        while (at < text.size() && set.find(text[at]) != std::string_view::npos) ++at;
        return at - start;
    }
    enum class Number { None, Read, Overflow };
    // A signed integer; nothing is consumed when no digit follows the sign.
    Number integer(int64_t& out) {
        skipWhite();
        size_t p = at;
        bool negative = false;
        if (p < text.size() && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
        if (p >= text.size() || text[p] < '0' || text[p] > '9') return Number::None;
        // Accumulate as a magnitude so the most negative number still fits.
        const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                        : uint64_t(std::numeric_limits<int64_t>::max());
        uint64_t magnitude = 0;
        bool overflow = false;
        for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
            const uint64_t digit = uint64_t(text[p] - '0');
            // Tests magnitude * 10 + digit against the limit without computing it, since that
            // could wrap. With limit 9223372036854775807 and magnitude 922337203685477580, a digit
            // 7 compares against 922337203685477580 and fits, while 8 compares against
            // 922337203685477579 and overflows. The loop still runs on, so all digits are
            // consumed.
            if (magnitude > (limit - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
        }
        at = p;
        if (overflow) return Number::Overflow;
        // Negated while still unsigned, because magnitude 9223372036854775808 has no positive
        // int64_t to negate.
        out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
        return Number::Read;
    }
};

}  // namespace

Ref<HXSimpleCFI> HXSimpleCFI::simpleCFIWithString(std::string_view path) {
    Ref<HXSimpleCFI> cfi = adopt(new HXSimpleCFI());
    cfi->_originalCFIString = std::string(path);
    // Parsing fills the components, so it has to come before they are written out.
    cfi->parseFromString(path);
    cfi->_cfiString = written(cfi->_components);
    return cfi;
}

Ref<HXSimpleCFI> HXSimpleCFI::makeWithComponents(Components components) {
    Ref<HXSimpleCFI> cfi = adopt(new HXSimpleCFI());
    cfi->_components = std::move(components);
    cfi->_cfiString = written(cfi->_components);
    cfi->_originalCFIString = cfi->_cfiString;
    cfi->_valid = true;
    return cfi;
}

std::string HXSimpleCFI::written(const Components& components) {
    std::string s;
    for (const auto& c : components) s += c->cfiString();
    return s;
}

std::string HXSimpleCFI::transcribeWithoutAssertions(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[') {
            out += text[i];
            continue;
        }
        // The first "]" closes, with no nesting: "[a[b]c]" leaves "c]", and the left-over "]"
        // makes the parser refuse the path.
        const size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) break;
        i = close;
    }
    return out;
}

void HXSimpleCFI::parseFromString(std::string_view text) {
    _valid = false;
    // Measured on the raw text before any copying or scanning, so a path refused for its length
    // has no components.
    const uint64_t length = obUTF16Length(text);
    if (length > kMaximumLength) {
        RVU_ASSERT_FAILURE(kParseFunction, "cfi parsing: refused a path of %llu characters", (unsigned long long)length);
        return;
    }
    const std::string core = transcribeWithoutAssertions(text);
    // The scanner only views `core`, so the stripped copy must be a local that outlives it.
    // Scanner positions index `core`, not `text`.
    Scanner scan{core};
    auto add = [&](Ref<HXSimpleCFIComponent> component) {
        if (_components.size() >= kMaximumSteps) {
            RVU_ASSERT_FAILURE(kParseFunction, "cfi parsing: refused a path of more than %zu steps", kMaximumSteps);
            return false;
        }
        _components.push_back(std::move(component));
        return true;
    };
    while (!scan.atEnd()) {
        // A whole run of "!" makes one indirection, so "/4!!/2" is written "/4!/2".
        if (scan.runOf("!") > 0) {
            if (!add(HXSimpleCFIIndirection::indirection())) return;
            continue;
        }
        // White space was already skipped by the calls above, which makes core[start] the first
        // character of the run.
        const size_t start = scan.at;
        const size_t run = scan.runOf(kStepCharacters);
        const char step = run > 0 ? core[start] : '\0';
        // A range ",/…" or an offset "@2:…" is refused for what it is, whatever step follows it.
        if (step == '[' || step == ']') {
            RVU_ASSERT_FAILURE(kParseFunction, "cfi parsing: refused '%c' because we expected to parse core input", step);
            return;
        }
        if (step == ',' || step == '@' || step == '^' || step == '~') {
            RVU_ASSERT_FAILURE(kParseFunction, "cfi parsing: refused '%c' because it is complex", step);
            return;
        }
        // Exactly one "/" or ":" may introduce a number. "//" gives a run of 2, and a foreign
        // character such as the "x" in "/6x" a run of 0.
        if (run != 1) {
            RVU_ASSERT_FAILURE(kParseFunction, "failed to find expected character during scanning of '%@'", std::string(text));
            return;
        }
        int64_t n = 0;
        const auto number = scan.integer(n);
        if (number == Scanner::Number::Overflow) {
            RVU_ASSERT_FAILURE(kParseFunction, "cfi parsing: refused '%@' because a number overflows", std::string(text));
            return;
        }
        // A missing or negative number drops the step and the path stays valid: "/-2/4" becomes
        // "/4". An overflowing number has already refused the path, whatever its sign.
        if (number == Scanner::Number::Read && n >= 0) {
            Ref<HXSimpleCFIComponent> component;
            if (step == '/') component = HXSimpleCFIChild::childWithIndex(uint64_t(n));
            else component = HXSimpleCFICharacterOffset::characterOffsetWithOffset(uint64_t(n));
            if (!add(std::move(component))) return;
        }
    }
    _valid = true;
}

bool HXSimpleCFI::hasParent() const {
    for (const auto& c : _components)
        if (c->isAcceptableLeaf()) return true;
    return false;
}

Ref<HXSimpleCFI> HXSimpleCFI::parent() const {
    if (_components.size() <= 1) return nullptr;
    // The condition also decrements, so the search starts at the step before the last. For
    // "/6/4!/4" it passes over "!" at index 2 and stops at "/4", index 1, keeping two components.
    for (size_t i = _components.size() - 1; i-- > 0;) {
        if (_components[i]->isAcceptableLeaf())
            return makeWithComponents(Components(_components.begin(), _components.begin() + ptrdiff_t(i) + 1));
    }
    return nullptr;
}

std::optional<std::string> HXSimpleCFI::pathStringFromFragment(std::string_view fragment) {
    // The shortest fragment taken is "#epubcfi()", which yields an empty path rather than none.
    // What lies between the parentheses is not parsed here.
    if (fragment.size() < kFragmentPrefix.size() + 1 || !fragment.starts_with(kFragmentPrefix) || !fragment.ends_with(')'))
        return std::nullopt;
    return std::string(fragment.substr(kFragmentPrefix.size(), fragment.size() - kFragmentPrefix.size() - 1));
}

std::string HXSimpleCFI::fragmentFromPathString(std::string_view path) {
    return std::string(kFragmentPrefix) + std::string(path) + ")";
}

void HXSimpleCFI::obRegister(OBRegistry& r) {
    r.def<HXSimpleCFI, OBObject>("HXSimpleCFI")
        .classMethod("simpleCFIWithString:", &HXSimpleCFI::simpleCFIWithString)
        .classMethod("fragmentFromPathString:", &HXSimpleCFI::fragmentFromPathString)
        .classMethod("pathStringFromFragment:", &pathValueFromFragment)
        .exposed("hasParent", &HXSimpleCFI::hasParent)
        .exposed("parent", &HXSimpleCFI::parent)
        .exposed("originalCFIString", &HXSimpleCFI::originalCFIString)
        .exposed("cfiString", &HXSimpleCFI::cfiString)
        .exposed("valid", &HXSimpleCFI::valid)
        .exposed("setValid:", &HXSimpleCFI::setValid);
}
