/*
 * Compiles patterns with ICU and finds, counts and replaces their matches in strings. Each search
 * ends in one enumeration routine, which converts the subject to ICU's UTF-16 form, checks the
 * range, drives a fresh matcher and hands each match to a block; the collecting, counting,
 * first-match and replacing calls differ only in their blocks. Ranges therefore count UTF-16
 * units, not bytes of the string passed in. The compiled pattern is set once at creation and only
 * read afterwards, while match state lives in a matcher local to the call.
 */
#include "platform/core/OBRegularExpression.h"

#include "platform/core/OBException.h"
#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"

#include <unicode/regex.h>

struct OBRegularExpression::Impl {
    // Non-null in an expression the creating method returned, since a failed compile returns
    // before construction. The methods below rely on this and dereference it unchecked.
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// Bits without a mapping here are dropped silently. The caller's own value stays in _options.
uint32_t icuFlags(uint64_t options) {
    uint32_t flags = 0;
    if (options & OBRegularExpressionCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & OBRegularExpressionAllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options & OBRegularExpressionIgnoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options & OBRegularExpressionDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & OBRegularExpressionAnchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options & OBRegularExpressionUseUnixLineSeparators) flags |= UREGEX_UNIX_LINES;
    if (options & OBRegularExpressionUseUnicodeWordBoundaries) flags |= UREGEX_UWORD;
    return flags;
}

void checkRange(const icu::UnicodeString& text, OBRange range) {
    auto length = uint64_t(text.length());
    // Subtracting after the first test avoids the overflow that location + length could have. With
    // length 5, {3, 2} and the empty {5, 0} pass, while {3, 3} raises because 3 > 5 - 3.
    if (range.location > length || range.length > length - range.location)
        OBException::raise(OBRangeException, "-[OBRegularExpression enumerateMatchesInString:options:range:usingBlock:]: "
                           "Range {%llu, %llu} out of bounds; string length %llu",
                           (unsigned long long)range.location, (unsigned long long)range.length,
                           (unsigned long long)length);
}

// Expands "$n", "${name}" and "\x" of a replacement template for one match.
std::u16string expandTemplate(const OBRegularExpression& re, const icu::UnicodeString& text,
                              const OBTextCheckingResult& match, const std::u16string& tmpl) {
    std::u16string out;
    auto group = [&](uint64_t n) {
        OBRange r = match.rangeAtIndex(n);
        // A group that took no part in the match expands to nothing.
        if (!r.isNotFound()) out.append(text.getBuffer() + r.location, size_t(r.length));
    };
    for (size_t i = 0; i < tmpl.size(); ++i) {
        char16_t c = tmpl[i];
        // Tested first, so an escaped dollar never starts a reference: "\$1" yields the text "$1".
        // A backslash ending the template has nothing to escape and is copied as it is.
        if (c == u'\\' && i + 1 < tmpl.size()) {
            out += tmpl[++i];
        } else if (c == u'$' && i + 1 < tmpl.size() && tmpl[i + 1] == u'{') {
            size_t close = tmpl.find(u'}', i + 2);
            // Without a closing brace the dollar is plain text, and the loop goes on to copy the
            // brace and what follows.
            if (close == std::u16string::npos) {
                out += c;
                continue;
            }
            std::string name = obFromICU(icu::UnicodeString(tmpl.data() + i + 2, int32_t(close - i - 2)));
            uint64_t n = re.groupNumberForName(name);
            // An unknown name expands to nothing; the whole "${name}" is still consumed.
            if (n != OBNotFound) group(n);
            i = close;
        } else if (c == u'$' && i + 1 < tmpl.size() && tmpl[i + 1] >= u'0' && tmpl[i + 1] <= u'9') {
            // The longest run of digits that still names a group.
            uint64_t n = uint64_t(tmpl[++i] - u'0');
            // numberOfRanges counts the whole match as group 0. With 3 ranges, "$12" takes 1,
            // rejects 12 because it is not below 3, and leaves the "2" as text; with 13 ranges it
            // names group 12.
            while (i + 1 < tmpl.size() && tmpl[i + 1] >= u'0' && tmpl[i + 1] <= u'9' &&
                   n * 10 + uint64_t(tmpl[i + 1] - u'0') < match.numberOfRanges())
                n = n * 10 + uint64_t(tmpl[++i] - u'0');
            group(n);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

OBRange OBTextCheckingResult::rangeWithName(std::string_view name) const {
    // A result that carries no expression has no names to look up, so it answers as for an unknown
    // name.
    uint64_t n = _expression ? _expression->groupNumberForName(name) : OBNotFound;
    return n == OBNotFound ? OBInvalidRange : rangeAtIndex(n);
}

OBRegularExpression::OBRegularExpression(std::string pattern, uint64_t options, std::unique_ptr<Impl> impl)
    : _pattern(std::move(pattern)), _options(options), _impl(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
OBRegularExpression::~OBRegularExpression() = default;

Ref<OBRegularExpression> OBRegularExpression::regularExpressionWithPattern_options_error(std::string_view pattern,
                                                                                        uint64_t options,
                                                                                        Ref<OBError>* outError) {
    // ICU calls return at once when handed a failing status, so it must start out as success.
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    auto impl = std::make_unique<Impl>();
    impl->pattern.reset(icu::RegexPattern::compile(obICUString(pattern), icuFlags(options), where, status));
    if (U_FAILURE(status)) {
        OBDictionary info;
        info.set(std::string(OBLocalizedDescriptionKey),
                 "The value \"" + std::string(pattern) + "\" is invalid (" + u_errorName(status) + " at offset " +
                     std::to_string(where.offset) + ").");
        info.set("OBInvalidValue", std::string(pattern));
        obSetError(outError, OBError::make(std::string(OBCocoaErrorDomain), OBRegularExpressionPatternErrorCode, std::move(info)));
        return nullptr;
    }
    return adopt(new OBRegularExpression(std::string(pattern), options, std::move(impl)));
}

uint64_t OBRegularExpression::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    // ICU gives the group count through a matcher, so one is made without input. The whole match
    // is not counted: "(a)(b)" gives 2.
    std::unique_ptr<icu::RegexMatcher> m(_impl->pattern->matcher(status));
    return U_SUCCESS(status) ? uint64_t(m->groupCount()) : 0;
}

uint64_t OBRegularExpression::groupNumberForName(std::string_view name) const {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = _impl->pattern->groupNumberFromName(obICUString(name), status);
    return U_SUCCESS(status) ? uint64_t(n) : OBNotFound;
}

void OBRegularExpression::enumerateMatchesInString_options_range_usingBlock(std::string_view s, uint64_t options,
                                                                          OBRange range, const MatchBlock& block) const {
    // The matcher refers to this string without copying it, so it must be a named local that
    // outlives the matcher.
    icu::UnicodeString text = obICUString(s);
    checkRange(text, range);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(_impl->pattern->matcher(text, status));
    if (U_FAILURE(status)) return;
    m->region(int64_t(range.location), int64_t(range.end()), status);
    m->useTransparentBounds((options & OBMatchingWithTransparentBounds) != 0);
    // The option is negative and ICU's switch positive, hence the test for zero: by default ^ and
    // $ match at the edges of the range.
    m->useAnchoringBounds((options & OBMatchingWithoutAnchoringBounds) == 0);
    // Each result gets a reference to the expression, through which rangeWithName resolves names.
    Ref<OBRegularExpression> self(const_cast<OBRegularExpression*>(this));
    bool anchored = options & OBMatchingAnchored;
    // lookingAt tries only the start of the region and would find the same match again, so an
    // anchored search leaves after one pass. find moves on by itself, even past an empty match.
    while (anchored ? m->lookingAt(status) : m->find(status)) {
        if (U_FAILURE(status)) return;
        std::vector<OBRange> ranges;
        for (int32_t g = 0; g <= m->groupCount(); ++g) {
            int32_t start = m->start(g, status), end = m->end(g, status);
            // ICU gives -1 for a group that took no part. "(a)|(b)" on "xb" yields {1, 1},
            // OBInvalidRange, {1, 1}, so indexes still equal group numbers.
            ranges.push_back(start < 0 ? OBInvalidRange : OBRange{uint64_t(start), uint64_t(end - start)});
        }
        bool stop = false;
        block(OBTextCheckingResult(std::move(ranges), self), &stop);
        if (stop || anchored) return;
    }
}

std::vector<OBTextCheckingResult> OBRegularExpression::matchesInString_options_range(std::string_view s, uint64_t options,
                                                                                     OBRange range) const {
    std::vector<OBTextCheckingResult> out;
    enumerateMatchesInString_options_range_usingBlock(s, options, range,
                                                      [&](const OBTextCheckingResult& m, bool*) { out.push_back(m); });
    return out;
}

uint64_t OBRegularExpression::numberOfMatchesInString_options_range(std::string_view s, uint64_t options,
                                                                   OBRange range) const {
    uint64_t n = 0;
    enumerateMatchesInString_options_range_usingBlock(s, options, range, [&](const OBTextCheckingResult&, bool*) { ++n; });
    return n;
}

std::optional<OBTextCheckingResult> OBRegularExpression::firstMatchInString_options_range(std::string_view s,
                                                                                          uint64_t options,
                                                                                          OBRange range) const {
    std::optional<OBTextCheckingResult> first;
    enumerateMatchesInString_options_range_usingBlock(s, options, range, [&](const OBTextCheckingResult& m, bool* stop) {
        // Copied, because the result handed to the block is a temporary.
        first = m;
        *stop = true;
    });
    return first;
}

OBRange OBRegularExpression::rangeOfFirstMatchInString_options_range(std::string_view s, uint64_t options,
                                                                     OBRange range) const {
    auto m = firstMatchInString_options_range(s, options, range);
    return m ? m->range() : OBInvalidRange;
}

std::vector<OBTextCheckingResult> OBRegularExpression::matchesInString(std::string_view s) const {
    // The length comes from the converted string, as ranges count its units: "é" is two bytes in
    // UTF-8 but has length 1.
    return matchesInString_options_range(s, 0, {0, uint64_t(obICUString(s).length())});
}

std::optional<OBTextCheckingResult> OBRegularExpression::firstMatchInString(std::string_view s) const {
    return firstMatchInString_options_range(s, 0, {0, uint64_t(obICUString(s).length())});
}

std::string OBRegularExpression::stringByReplacingMatchesInString_options_range_withTemplate(std::string_view s,
                                                                                            uint64_t options,
                                                                                            OBRange range,
                                                                                            std::string_view tmpl) const {
    icu::UnicodeString text = obICUString(s);
    icu::UnicodeString t = obICUString(tmpl);
    std::u16string templ(reinterpret_cast<const char16_t*>(t.getBuffer()), size_t(t.length()));
    std::u16string out;
    const char16_t* buffer = reinterpret_cast<const char16_t*>(text.getBuffer());
    uint64_t from = 0;
    // Matches arrive in order without overlap, so from never passes the next location. Replacing
    // "[0-9]+" by "<$0>" in "a1b22" appends "a", "<1>", "b", "<22>", moving from to 2 and then 5.
    enumerateMatchesInString_options_range_usingBlock(s, options, range, [&](const OBTextCheckingResult& m, bool*) {
        out.append(buffer + from, size_t(m.range().location - from));
        out += expandTemplate(*this, text, m, templ);
        from = m.range().end();
    });
    // Copies the rest, including text beyond the range; with no match this is the whole string.
    out.append(buffer + from, size_t(uint64_t(text.length()) - from));
    return obFromICU(icu::UnicodeString(out.data(), int32_t(out.size())));
}

std::string OBRegularExpression::escapedPatternForString(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Working byte by byte suits UTF-8, as these characters are ASCII and never occur inside a
        // multibyte sequence. "a.b" becomes "a\.b".
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string OBRegularExpression::escapedTemplateForString(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Only these two start anything in expandTemplate; a brace matters only after a dollar.
        // "$5" becomes "\$5", which expands back to "$5".
        if (c == '\\' || c == '$') out += '\\';
        out += c;
    }
    return out;
}

std::string OBRegularExpression::description() const {
    return "<OBRegularExpression: " + _pattern + " options " + std::to_string(_options) + ">";
}

OB_REGISTERS(OBRegularExpression);

// The factory is explicitly empty: an instance needs a compiled pattern, which
// regularExpressionWithPattern_options_error supplies.
void OBRegularExpression::obRegister(OBRegistry& r) {
    r.def<OBRegularExpression, OBObject>("OBRegularExpression")
        .exposed("pattern", &OBRegularExpression::pattern)
        .exposed("options", &OBRegularExpression::options)
        .exposed("numberOfCaptureGroups", &OBRegularExpression::numberOfCaptureGroups)
        .factory({});
}
