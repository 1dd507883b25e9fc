// A chapter of the notes sidebar reads its number, its name and how many notes it holds ("1 note", "3 notes").
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"

#include <charconv>
#include <limits>

namespace {

std::string labelText(OBObject* self, std::string_view key) {
    Ref<OBObject> label = hxaxCastAsClass("UXLabel", rvaxValueForKey(self, key));
    return label ? hxaxBoundedSpokenText(rvaxValueForKey(label.get(), "text").stringValue()) : std::string();
}

// The whole text as a count; a count past the largest saturates, anything else is no count.
std::string countPart(const std::string& text) {
    if (text.empty()) return {};
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error == std::errc::result_out_of_range) count = std::numeric_limits<uint64_t>::max();
    else if (error != std::errc() || end != text.data() + text.size()) return {};
    const char* key = count == 1 ? "notes.count.singular.format" : "notes.count.plural.format";
    return obStringWithFormat(HXAccessibilityLocalizedString(key), RVAccessibilityLocalizedUnsignedInteger(count));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNotesSidebarTableCellAccessibility);

void obRegisterHXNotesSidebarTableCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNotesSidebarTableCellAccessibility", "HXNotesSidebarTableCell");
    // The chapter is read as one element, not its number, name and count apart.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; });
    d.method("accessibilityLabel", +[](OBObject* self, OBSel) {
        return __RVAccessibilityStringForVariables(
            true, {OBValue(labelText(self, "mChapterLabel")), OBValue(labelText(self, "mChapterName")),
                   OBValue(countPart(labelText(self, "mCountLabel"))), OBValue(__RVAccessibilityStringForVariablesSentinel)});
    });
}
