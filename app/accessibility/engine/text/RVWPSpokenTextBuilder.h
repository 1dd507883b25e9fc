#pragma once
// Builds the words of a run of text: which characters to take (the plain text
// or the engine's printable equivalent), inline objects (U+FFFC) spoken as their
// label or offered as attachment tokens, and attributed runs condensed. Plain
// C++ over UTF-16 text; the categories give the engine's answers.
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GFAttributedString;

// What an inline object at a U+FFFC adds: nothing, its words, or itself as a token at that character.
struct RVWPSpokenObject {
    std::string words;
    Ref<OBObject> token;
};

struct RVWPSpokenText {
    std::u16string text;
    // Each token's character in text, and the object offered there.
    std::vector<std::pair<uint64_t, Ref<OBObject>>> tokens;
};

class RVWPSpokenTextBuilder {
public:
    static constexpr char16_t kObjectReplacement = 0xFFFC;

    // The equivalent when both have one length (its last character a line feed when the plain
    // text ends with one and the equivalent with a carriage return), else the plain text.
    static std::u16string chooseCharacters(const std::u16string& plain, const std::u16string& equivalent, bool hasEquivalent);

    // Every U+FFFC replaced by " words " (each object's words cut to the spoken limit), or dropped
    // for a token or nothing; resolve gets the character's index in text.
    static RVWPSpokenText replaceObjects(std::u16string_view text,
                                         const std::function<RVWPSpokenObject(uint64_t index)>& resolve);

    // Adjacent characters with equal attributes become one run.
    static void condense(GFAttributedString& text);
};
