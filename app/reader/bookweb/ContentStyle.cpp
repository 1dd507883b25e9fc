/*
 * Converts a text style to a one-line summary and back, and also copies, compares, hashes, prints
 * and archives it. Summaries are positional: summaryString writes the fields in the order that
 * makeWithSummaryString reads them, so the two must change together. The summary carries five of
 * the six fields; justification goes through copying, equality, hashing, the description and the
 * archive instead. A new field therefore has to be added in each of these places by hand.
 */
#include "ContentStyle.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <vector>

OB_REGISTERS(ContentStyle);

namespace {

// Yields at least one part, since empty text gives one empty part, so callers may take front()
// unchecked. The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> components(std::string_view summary) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = summary.find(gContentStyleSeparator, start);
        parts.push_back(summary.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        // After a trailing separator start equals the size, which substr still accepts, so "a;"
        // gives "a" and an empty part.
        start = end + gContentStyleSeparator.size();
    }
}

// The leading number of a text, as a string's float value reads it: 0 when there is none.
float floatOf(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // std::from_chars takes a minus sign but rejects a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    // Parsing stops at the first character that does not fit, so "20px" gives 20, while "abc" or a
    // number out of range sets ec and ends as 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

// A string's bool value: true when it starts (after blanks and zeros) with Y, y, T, t or a digit 1 to 9.
bool boolOf(std::string_view text) {
    // Signs are skipped along with blanks and zeros, so "-01" is true, and "000" is used up
    // entirely and is false.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '+' ||
                             text.front() == '-' || text.front() == '0'))
        text.remove_prefix(1);
    if (text.empty()) return false;
    const char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Writes six decimals, so 1.2f becomes "1.200000" and finer differences vanish. The largest float
// needs 39 digits before the point, which fits the buffer.
std::string fixed(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", double(value));
    return buffer;
}

}  // namespace

Ref<ContentStyle> ContentStyle::makeWithSummaryString(std::string_view summary) {
    Ref<ContentStyle> style = make();
    std::vector<std::string_view> parts = components(summary);
    if (parts.size() < 3) return style;
    style->_fontFamily = std::string(parts[0]);
    style->_lineHeight = floatOf(parts[1]);
    style->_fontSize = floatOf(parts[2]);
    // Components past the fifth are ignored.
    if (parts.size() >= 5) {
        style->_autoHyphenate = boolOf(parts[3]);
        style->_optimizeLegibility = boolOf(parts[4]);
    }
    return style;
}

Ref<ContentStyle> ContentStyle::makeWithFontFamily_andDetails(const std::string& family, const OBValue& details) {
    Ref<ContentStyle> style = make();
    style->_fontFamily = family;
    style->_fontSize = details["fontSize"].floatValue();
    style->_lineHeight = details["lineHeight"].floatValue();
    return style;
}

// The new style shares nothing with this one, so setters on either leave the other alone.
Ref<ContentStyle> ContentStyle::copy() const {
    Ref<ContentStyle> style = make();
    style->_fontFamily = _fontFamily;
    style->_lineHeight = _lineHeight;
    style->_fontSize = _fontSize;
    style->_autoHyphenate = _autoHyphenate;
    style->_optimizeLegibility = _optimizeLegibility;
    style->_justification = _justification;
    return style;
}

// Null or an object of another type fails the cast and compares unequal. Floats are compared
// exactly, which is stricter than the summary: 1.2f and the next float above it both print as
// "1.200000" but are not equal here.
bool ContentStyle::isEqual(const OBObject* other) const {
    auto* style = dynamic_cast<const ContentStyle*>(other);
    return style && style->_fontSize == _fontSize && style->_fontFamily == _fontFamily &&
           style->_lineHeight == _lineHeight && style->_autoHyphenate == _autoHyphenate &&
           style->_optimizeLegibility == _optimizeLegibility && style->_justification == _justification;
}

// Mixes justification in as 0 or 1 because the summary lacks it. The hash follows the current
// field values, so a style must not be changed while it is a key in a hashed collection.
size_t ContentStyle::hash() const { return std::hash<std::string>{}(summaryString()) ^ size_t(_justification); }

// Includes the object's address, so equal styles print differently; compare summaries rather than
// this text.
std::string ContentStyle::description() const {
    return obStringWithFormat(
        "ContentStyle: <%p> font-family:%@; line-height:%g; font-size:%g; autoHyphenate = %d; optimizeLegibility = %d, "
        "justification=%d",
        static_cast<const void*>(this), _fontFamily, double(_lineHeight), double(_fontSize), int(_autoHyphenate),
        int(_optimizeLegibility), int(_justification));
}

// Switches are written as 1 or 0, which boolOf reads back. An empty family leaves the text
// starting with the separator.
std::string ContentStyle::summaryString() const {
    const std::string separator(gContentStyleSeparator);
    return _fontFamily + separator + fixed(_lineHeight) + separator + fixed(_fontSize) + separator +
           std::to_string(int(_autoHyphenate)) + separator + std::to_string(int(_optimizeLegibility));
}

OBValue ContentStyle::fontNameFromSummaryString(std::string_view summary) {
    // Without this check an empty summary would give an empty string instead of none. A summary
    // such as ";1.45;18" does give an empty string, meaning a style with no family of its own.
    if (summary.empty()) return {};
    return OBValue(std::string(components(summary).front()));
}

// The keys must match those in initWithCoder. Note that "legibility" differs from its field's
// name; renaming a key would stop existing archives from restoring that field.
void ContentStyle::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(OBValue(_fontFamily), "fontFamily");
    coder->encodeFloat_forKey(_lineHeight, "lineHeight");
    coder->encodeFloat_forKey(_fontSize, "fontSize");
    coder->encodeBool_forKey(_autoHyphenate, "autoHyphenate");
    coder->encodeBool_forKey(_optimizeLegibility, "legibility");
    coder->encodeBool_forKey(_justification, "justification");
}

bool ContentStyle::initWithCoder(OBCoder* coder) {
    OBValue family = coder->decodeObjectOfClasses_forKey({"OBString"}, "fontFamily");
    // A value that is not a string becomes the empty family, and decoding goes on.
    _fontFamily = family.isString() ? family.stringValue() : std::string();
    _lineHeight = coder->decodeFloatForKey("lineHeight");
    _fontSize = coder->decodeFloatForKey("fontSize");
    _autoHyphenate = coder->decodeBoolForKey("autoHyphenate");
    _optimizeLegibility = coder->decodeBoolForKey("legibility");
    _justification = coder->decodeBoolForKey("justification");
    return true;
}

void ContentStyle::obRegister(OBRegistry& r) {
    using C = ContentStyle;
    r.def<C, OBObject>("ContentStyle")
        .factory([] { return Ref<OBObject>(ContentStyle::make()); })
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &C::encodeWithCoder)
        .exposed("initWithCoder:", &C::initWithCoder)
        .classMethod("supportsSecureCoding", &OBSecureCoding::supportsSecureCoding)
        .exposed("summaryString", &C::summaryString)
        .classMethod("fontNameFromSummaryString:", &C::fontNameFromSummaryString)
        .property("fontFamily", &C::fontFamily, &C::setFontFamily)
        .property("lineHeight", &C::lineHeight, &C::setLineHeight)
        .property("fontSize", &C::fontSize, &C::setFontSize)
        .property("autoHyphenate", &C::autoHyphenate, &C::setAutoHyphenate)
        .property("optimizeLegibility", &C::optimizeLegibility, &C::setOptimizeLegibility)
        .property("justification", &C::justification, &C::setJustification);
}
