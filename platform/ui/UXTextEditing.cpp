/*
 * Decides which edit actions an input can take now and carries them out through UXKeyInput and the
 * general pasteboard. uxPerformTextEditAction starts with the same test that answers the menu, so
 * an action that is not allowed changes nothing. Both functions work on a copy of the text and a
 * selection clamped to it.
 */
#include "platform/ui/UXTextEditing.h"

#include "platform/core/OBString.h"
#include "platform/ui/UXPasteboard.h"

#include <algorithm>

namespace {

OBSel sel(const char* name) { return obSel(name); }

// The word around the caret: the run of non-spaces it touches.
OBRange wordAround(const std::u16string& text, uint64_t caret) {
    auto space = [&](uint64_t i) { return text[i] == u' ' || text[i] == u'\n' || text[i] == u'\t'; };
    // Both ends start at the clamped caret and move outward: in "ab cd" with the caret at 4 they
    // stop at 3 and 5, giving {3, 2}. A caret between two spaces gives an empty range.
    uint64_t start = std::min<uint64_t>(caret, text.size()), end = start;
    while (start > 0 && !space(start - 1)) --start;
    while (end < text.size() && !space(end)) ++end;
    return {start, end - start};
}

}  // namespace

bool uxIsTextEditAction(OBSel action) {
    for (const char* name : {"cut:", "copy:", "paste:", "select:", "selectAll:", "delete:"})
        if (action == sel(name)) return true;
    return false;
}

bool uxCanPerformTextEditAction(const UXKeyInput& input, OBSel action, bool editable) {
    std::string text = input.editedText();
    OBRange s = uxClampTextRange(input.selectedRange(), text);
    bool secure = input.textInputTraits().secureTextEntry;
    if (action == sel("copy:")) return !secure && s.length > 0;
    if (action == sel("cut:")) return !secure && editable && s.length > 0;
    // Allowed on secure text, unlike cut, because it puts nothing on the pasteboard.
    if (action == sel("delete:")) return editable && s.length > 0;
    if (action == sel("paste:")) return editable && UXPasteboard::generalPasteboard()->hasStrings();
    if (action == sel("select:")) return !text.empty() && s.length == 0;
    if (action == sel("selectAll:")) return !text.empty() && s.length < uxTextLength(text);
    return false;
}

bool uxPerformTextEditAction(UXKeyInput& input, OBSel action, bool editable) {
    if (!uxCanPerformTextEditAction(input, action, editable)) return false;
    std::string text = input.editedText();
    OBRange s = uxClampTextRange(input.selectedRange(), text);
    if (action == sel("copy:") || action == sel("cut:")) UXPasteboard::generalPasteboard()->setString(uxTextSubstring(text, s));
    if (action == sel("cut:") || action == sel("delete:")) {
        // The caret moves to the start of the removed text only if the input took the change,
        // which a UXTextField's delegate may refuse.
        if (input.replaceRange_withText(s, "")) input.setSelectedRange({s.location, 0});
    } else if (action == sel("paste:")) {
        input.insertText(UXPasteboard::generalPasteboard()->string());
    } else if (action == sel("select:")) {
        // The caret counts UTF-16 units, so the text is converted before it is indexed.
        input.setSelectedRange(wordAround(obUTF16String(text), s.location));
    } else if (action == sel("selectAll:")) {
        input.setSelectedRange({0, uxTextLength(text)});
    }
    return true;
}
