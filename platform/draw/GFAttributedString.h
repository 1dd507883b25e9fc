#pragma once
// Text with attributes over ranges of it: the font, colour and paragraph style
// a typesetter reads. Indices and ranges count UTF-16 units.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// A GFFont.
inline constexpr std::string_view GFFontAttributeName = "GFFontAttributeName";
// A GFColor; black when absent.
inline constexpr std::string_view GFForegroundColorAttributeName = "GFForegroundColorAttributeName";
// A GFParagraphStyle.
inline constexpr std::string_view GFParagraphStyleAttributeName = "GFParagraphStyleAttributeName";
// A number: points added after each character.
inline constexpr std::string_view GFKernAttributeName = "GFKernAttributeName";

struct GFRange {
    int64_t location = 0;
    int64_t length = 0;
    int64_t end() const noexcept { return location + length; }
    bool contains(int64_t index) const noexcept { return index >= location && index < end(); }
    bool operator==(const GFRange&) const = default;
};

class GFAttributedString : public OBObject {
public:
    // Invalid UTF-8 becomes replacement characters.
    static Ref<GFAttributedString> make(std::string_view text = {}, const OBDictionary& attributes = {});
    static Ref<GFAttributedString> makeWithUTF16(std::u16string text, const OBDictionary& attributes = {});
    Ref<GFAttributedString> copy() const;

    std::string string() const;
    const std::u16string& utf16() const noexcept { return _text; }
    int64_t length() const noexcept { return int64_t(_text.size()); }

    // An index or range outside the text raises OBRangeException.
    OBDictionary attributesAtIndex(int64_t index, GFRange* effectiveRange = nullptr) const;
    OBValue attributeAtIndex(std::string_view name, int64_t index, GFRange* effectiveRange = nullptr) const;
    void setAttributes(const OBDictionary& attributes, GFRange range);
    void addAttribute(std::string_view name, OBValue value, GFRange range);
    void addAttributes(const OBDictionary& attributes, GFRange range);
    void removeAttribute(std::string_view name, GFRange range);
    // The new text takes the attributes of the first replaced character (of the one before, when none is replaced).
    void replaceCharacters(GFRange range, std::string_view text);
    void appendAttributedString(const GFAttributedString& other);
    Ref<GFAttributedString> attributedSubstring(GFRange range) const;

    // Each longest run of equal attributes within the range, cut to it.
    void enumerateAttributes(GFRange range, const std::function<void(const OBDictionary&, GFRange)>& visit) const;

    bool isEqual(const OBObject* other) const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    struct Run {
        int64_t length;
        OBDictionary attributes;
    };
    GFAttributedString() = default;
    void checkRange(GFRange range, const char* method) const;
    // Splits runs so that one starts at the index; answers that run's position.
    size_t splitAt(int64_t index);
    void mergeRuns();
    // Merges equal neighbours among the runs [first, last) and the one on each side of them.
    void mergeRunsAround(size_t first, size_t last);
    void editAttributes(GFRange range, const std::function<void(OBDictionary&)>& edit);

    std::u16string _text;
    std::vector<Run> _runs;  // lengths sum to the text's length; none empty
};
