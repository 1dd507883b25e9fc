/*
 * Prepares text for speech in three independent steps that share no state: choosing between two
 * spellings of the same characters, replacing inline objects, and merging equal attribute runs.
 * The first two return new text, while condense changes the attributed string it is given.
 * Positions matter throughout: the resolver is asked with indices into the input, but tokens are
 * returned with indices into the output.
 */
#include "app/accessibility/engine/text/RVWPSpokenTextBuilder.h"

#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFAttributedString.h"

#include <optional>

std::u16string RVWPSpokenTextBuilder::chooseCharacters(const std::u16string& plain, const std::u16string& equivalent,
                                                       bool hasEquivalent) {
    if (!hasEquivalent || plain.size() != equivalent.size()) return plain;
    // The sizes are equal here, so a non-empty equivalent means that plain is non-empty too and
    // back() is valid on both.
    if (!equivalent.empty() && equivalent.back() == u'\r' && plain.back() == u'\n') {
        std::u16string out = equivalent;
        out.back() = u'\n';
        return out;
    }
    return equivalent;
}

RVWPSpokenText RVWPSpokenTextBuilder::replaceObjects(std::u16string_view text,
                                                     const std::function<RVWPSpokenObject(uint64_t)>& resolve) {
    RVWPSpokenText out;
    size_t at = text.find(kObjectReplacement);
    if (at == std::u16string_view::npos) {
        out.text = text;
        return out;
    }
    size_t from = 0;
    for (; at != std::u16string_view::npos; at = text.find(kObjectReplacement, from)) {
        out.text.append(text.substr(from, at - from));
        from = at + 1;
        RVWPSpokenObject object = resolve ? resolve(at) : RVWPSpokenObject{};
        if (object.token) {
            out.tokens.emplace_back(out.text.size(), std::move(object.token));
            continue;
        }
        // Written around the words, never formatted with them: a book's "%@" is spoken as written.
        if (!object.words.empty()) out.text += u" " + obUTF16String(rvaxTextBounded(std::move(object.words))) + u" ";
    }
    out.text.append(text.substr(from));
    if (!out.tokens.empty() && out.text.empty()) out.text = std::u16string(1, kObjectReplacement);
    for (auto& [position, token] : out.tokens)
        while (position > 0 && position + 1 > out.text.size()) --position;
    return out;
}

void RVWPSpokenTextBuilder::condense(GFAttributedString& text) {
    if (text.length() == 0) return;
    struct Run {
        OBDictionary attributes;
        GFRange range;
    };
    std::vector<Run> runs;
    for (int64_t i = 0; i < text.length();) {
        GFRange effective;
        OBDictionary attributes = text.attributesAtIndex(i, &effective);
        // An empty range would leave i where it is and the loop would not end, so it counts as one
        // character.
        if (effective.end() <= i) effective = {i, 1};
        if (!runs.empty() && runs.back().attributes == attributes)
            runs.back().range.length = effective.end() - runs.back().range.location;
        else runs.push_back({std::move(attributes), effective});
        i = effective.end();
    }
    // Written back only after all runs are gathered, so the reading loop never sees ranges that
    // this one has changed.
    for (const Run& run : runs) text.setAttributes(run.attributes, run.range);
}
