#pragma once
// Regular expressions (ICU syntax). Ranges are UTF-16 code units of the searched
// string. A compiled expression is immutable and may be used from any thread.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class OBRegularExpression;

enum OBRegularExpressionOptions : uint64_t {
    OBRegularExpressionCaseInsensitive = 1,
    OBRegularExpressionAllowCommentsAndWhitespace = 2,
    OBRegularExpressionIgnoreMetacharacters = 4,
    OBRegularExpressionDotMatchesLineSeparators = 8,
    OBRegularExpressionAnchorsMatchLines = 16,
    OBRegularExpressionUseUnixLineSeparators = 32,
    OBRegularExpressionUseUnicodeWordBoundaries = 64,
};

enum OBMatchingOptions : uint64_t {
    OBMatchingAnchored = 4,               // only a match that starts where the range starts
    OBMatchingWithTransparentBounds = 8,  // look-arounds see past the range
    OBMatchingWithoutAnchoringBounds = 16,  // ^ and $ do not match at the range's ends
};

// The code the error of a pattern that does not compile carries, in OBCocoaErrorDomain.
inline constexpr int64_t OBRegularExpressionPatternErrorCode = 2048;

// One match: the whole match at index 0, then each capture group (OBInvalidRange
// for a group that took no part).
class OBTextCheckingResult {
public:
    OBTextCheckingResult(std::vector<OBRange> ranges, Ref<OBRegularExpression> expression)
        : _ranges(std::move(ranges)), _expression(std::move(expression)) {}
    OBRange range() const { return _ranges.empty() ? OBInvalidRange : _ranges[0]; }
    uint64_t numberOfRanges() const noexcept { return _ranges.size(); }
    OBRange rangeAtIndex(uint64_t index) const { return index < _ranges.size() ? _ranges[index] : OBInvalidRange; }
    OBRange rangeWithName(std::string_view name) const;
    const Ref<OBRegularExpression>& regularExpression() const noexcept { return _expression; }

private:
    std::vector<OBRange> _ranges;
    Ref<OBRegularExpression> _expression;
};

class OBRegularExpression : public OBObject {
public:
    // Null, with an error, when the pattern does not compile.
    static Ref<OBRegularExpression> regularExpressionWithPattern_options_error(std::string_view pattern, uint64_t options,
                                                                              Ref<OBError>* outError);

    const std::string& pattern() const noexcept { return _pattern; }
    uint64_t options() const noexcept { return _options; }
    uint64_t numberOfCaptureGroups() const;
    // The group number of a named group "(?<name>…)"; OBNotFound when there is none.
    uint64_t groupNumberForName(std::string_view name) const;

    // A range reaching past the end of the string raises "OBRangeException".
    using MatchBlock = std::function<void(const OBTextCheckingResult& match, bool* stop)>;
    void enumerateMatchesInString_options_range_usingBlock(std::string_view s, uint64_t options, OBRange range,
                                                           const MatchBlock& block) const;
    std::vector<OBTextCheckingResult> matchesInString_options_range(std::string_view s, uint64_t options, OBRange range) const;
    uint64_t numberOfMatchesInString_options_range(std::string_view s, uint64_t options, OBRange range) const;
    std::optional<OBTextCheckingResult> firstMatchInString_options_range(std::string_view s, uint64_t options,
                                                                         OBRange range) const;
    OBRange rangeOfFirstMatchInString_options_range(std::string_view s, uint64_t options, OBRange range) const;
    // Whole-string conveniences.
    std::vector<OBTextCheckingResult> matchesInString(std::string_view s) const;
    std::optional<OBTextCheckingResult> firstMatchInString(std::string_view s) const;

    // The template's "$n" and "${name}" stand for groups, "\" takes the next character literally.
    std::string stringByReplacingMatchesInString_options_range_withTemplate(std::string_view s, uint64_t options,
                                                                            OBRange range, std::string_view tmpl) const;
    static std::string escapedPatternForString(std::string_view s);
    static std::string escapedTemplateForString(std::string_view s);

    std::string description() const override;
    static void obRegister(OBRegistry&);

    ~OBRegularExpression() override;
    struct Impl;

private:
    OBRegularExpression(std::string pattern, uint64_t options, std::unique_ptr<Impl> impl);
    std::string _pattern;
    uint64_t _options;
    std::unique_ptr<Impl> _impl;
};
