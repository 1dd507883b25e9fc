#pragma once
// The reader's text style for reflowable books: font family (empty for the
// book's own fonts), line height, font size and three switches. Its summary
// string enters the pagination lookup key, so two styles with equal summaries
// share stored page counts; justification is left out of it on purpose.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

inline constexpr std::string_view gContentStyleSeparator = ";";

class ContentStyle : public OBObject, public OBSecureCoding {
public:
    static Ref<ContentStyle> make() { return adopt(new ContentStyle()); }
    // "initWithSummaryString:": family, line height and size from three components; the two switches
    // only when all five are there. Fewer than three leave the initial values.
    static Ref<ContentStyle> makeWithSummaryString(std::string_view summary);
    // "initWithFontFamily:andDetails:": a size step of the font presets ("fontSize", "lineHeight").
    static Ref<ContentStyle> makeWithFontFamily_andDetails(const std::string& family, const OBValue& details);

    Ref<ContentStyle> copy() const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    std::string summaryString() const;
    // The first component of a summary string; none for a string without components.
    static OBValue fontNameFromSummaryString(std::string_view summary);

    const std::string& fontFamily() const noexcept { return _fontFamily; }
    void setFontFamily(std::string family) { _fontFamily = std::move(family); }
    float lineHeight() const noexcept { return _lineHeight; }
    void setLineHeight(float value) { _lineHeight = value; }
    float fontSize() const noexcept { return _fontSize; }
    void setFontSize(float value) { _fontSize = value; }
    bool autoHyphenate() const noexcept { return _autoHyphenate; }
    void setAutoHyphenate(bool on) { _autoHyphenate = on; }
    bool optimizeLegibility() const noexcept { return _optimizeLegibility; }
    void setOptimizeLegibility(bool on) { _optimizeLegibility = on; }
    bool justification() const noexcept { return _justification; }
    void setJustification(bool on) { _justification = on; }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    ContentStyle() = default;

    std::string _fontFamily;
    float _lineHeight = 0;
    float _fontSize = 0;
    bool _autoHyphenate = false;
    bool _optimizeLegibility = false;
    bool _justification = false;
};
