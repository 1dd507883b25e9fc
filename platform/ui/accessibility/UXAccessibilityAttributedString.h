#pragma once
// Text the screen reader speaks with attributes over ranges of it: a pitch, a
// language, an announcement's politeness, misspelled words. It wraps a mutable
// GFAttributedString, reachable as attributedString(), and is what a caller
// posts or answers when a plain string would lose how the text is to be spoken.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFAttributedString.h"

#include <string>
#include <string_view>

class OBRegistry;

// Attribute keys. Truth values unless noted.
inline constexpr std::string_view UXAccessibilityTokenLowPitch = "UXAccessibilityTokenLowPitch";
// Spoken after what is being said, without interrupting it.
inline constexpr std::string_view UXAccessibilityTokenPoliteAnnouncement = "UXAccessibilityTokenPoliteAnnouncement";
// A number: how urgently an announcement is spoken.
inline constexpr std::string_view UXAccessibilityTokenAnnouncementPriority = "UXAccessibilityTokenAnnouncementPriority";
// A language code string.
inline constexpr std::string_view UXAccessibilityTokenLanguage = "accessibilityLanguage";
// Spelled out letter by letter.
inline constexpr std::string_view UXAccessibilityTokenSpelling = "UXAccessibilityTokenSpelling";
inline constexpr std::string_view UXAccessibilityTokenMisspelled = "UXAccessibilityTokenMisspelled";
inline constexpr std::string_view UXAccessibilityTokenLiteralText = "UXAccessibilityTokenLiteralText";
inline constexpr std::string_view UXAccessibilityTokenHighlightedText = "UXAccessibilityTokenHighlightedText";
// A link over those characters (yes).
inline constexpr std::string_view UXAccessibilityTokenLink = "UXAccessibilityTokenLink";
// An object the reader offers at that character (an equation, a drawing).
inline constexpr std::string_view UXAccessibilityTokenAttachment = "UXAccessibilityTokenAttachment";
// Strings, a number, a colour: the text's look, spoken on request.
inline constexpr std::string_view UXAccessibilityTokenFontName = "UXAccessibilityTokenFontName";
inline constexpr std::string_view UXAccessibilityTokenFontFamily = "UXAccessibilityTokenFontFamily";
inline constexpr std::string_view UXAccessibilityTokenFontSize = "UXAccessibilityTokenFontSize";
inline constexpr std::string_view UXAccessibilityTokenParagraphAlignment = "UXAccessibilityTokenParagraphAlignment";
inline constexpr std::string_view UXAccessibilityTokenForegroundColor = "UXAccessibilityTokenForegroundColor";
inline constexpr std::string_view UXAccessibilityTokenUnderline = "UXAccessibilityTokenUnderline";
inline constexpr std::string_view UXAccessibilityTokenBold = "UXAccessibilityTokenBold";
inline constexpr std::string_view UXAccessibilityTokenItalic = "UXAccessibilityTokenItalic";
inline constexpr std::string_view UXAccessibilityTokenListItemLabel = "UXAccessibilityTokenListItemLabel";

class UXAccessibilityAttributedString : public OBObject {
public:
    static Ref<UXAccessibilityAttributedString> make(std::string_view text = {});
    // Takes a copy: later edits of either do not reach the other.
    static Ref<UXAccessibilityAttributedString> makeWithAttributedString(const GFAttributedString& text);

    std::string string() const { return _text->string(); }
    int64_t length() const noexcept { return _text->length(); }
    // The underlying text, edited in place.
    GFAttributedString* attributedString() const noexcept { return _text.get(); }

    // A range outside the text raises OBRangeException; a null value removes the key there.
    void setAttribute(const OBValue& value, const std::string& key, OBRange range);
    OBValue attributeAtIndex(const std::string& key, int64_t index) const;
    // L's text, ", " when L is not empty, then R's, each run carried to its place.
    static Ref<UXAccessibilityAttributedString> joined(const UXAccessibilityAttributedString& left,
                                                       const UXAccessibilityAttributedString& right);

    // The words of a spoken value: a string, the text of an attributed string of either kind, else "".
    static std::string plainText(const OBValue& spoken);

    bool isEqual(const OBObject* other) const override;
    std::string description() const override { return _text->description(); }
    static void obRegister(OBRegistry&);

private:
    explicit UXAccessibilityAttributedString(Ref<GFAttributedString> text) : _text(std::move(text)) {}
    Ref<GFAttributedString> attributedStringRef() const { return _text; }

    Ref<GFAttributedString> _text;
};
