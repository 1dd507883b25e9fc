#pragma once
// Turns a fragment of HTML into readable plain text: the text between tags,
// block tags as line breaks, list items numbered or bulleted when asked, the
// non-breaking-space entity as a space, trimmed. Tag names are matched as
// written (lower case).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class VXHTMLStripper : public OBObject {
public:
    static Ref<VXHTMLStripper> make() { return adopt(new VXHTMLStripper()); }

    bool convertListItems() const noexcept { return _convertListItems; }
    void setConvertListItems(bool on) noexcept { _convertListItems = on; }
    // The open "ul" and "ol" tags, innermost last; made on first use.
    std::vector<std::string>& enclosingListTags();
    void setEnclosingListTags(std::vector<std::string> tags) { _enclosingListTags = std::move(tags); }
    uint64_t orderedListItemCount() const noexcept { return _orderedListItemCount; }
    void setOrderedListItemCount(uint64_t count) noexcept { _orderedListItemCount = count; }

    std::string stripHTMLString(std::string_view html);
    // The text between "<body>" and "</body>" (each body, joined); the whole input when there is none.
    std::string htmlBody(std::string_view html);
    // What a tag stands for in the text, or nothing.
    std::optional<std::string> replacementStringForTag_isStartTag(std::string_view tag, bool isStartTag);
    // A stripper that converts list items, over the body of the input.
    static std::string extractPlainTextBody(std::string_view html);

    static void obRegister(OBRegistry&);

private:
    VXHTMLStripper() = default;
    std::optional<std::string> closeList(std::string_view tag);

    bool _convertListItems = false;
    std::optional<std::vector<std::string>> _enclosingListTags;
    uint64_t _orderedListItemCount = 0;
};
