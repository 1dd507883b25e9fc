// A label whose characters are spaced out for looks ("B O O K S") is read as the word it spells.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/VXAccessibilityLabelAccessibility.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityCategories.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

// The category covers all UXLabel objects, so the identification check keeps ordinary text, such
// as a title of several words, from losing its spaces.
std::string label(OBObject* self, OBSel sel) {
    std::string text = VXAccessibilitySuperOr<std::string>(std::string(), category, self, sel);
    if (vxaxIdentification(self) != VXAccessibilityLabelWithSeparatedCharsIdentification) return text;
    return VXAccessibilityJoinSeparatedCharacters(text);
}

}  // namespace

// "B O  K" becomes "BO K": the space after B goes, the first of the two after O goes, and the
// second stays because a space precedes it. Starting with previous as a space keeps a leading
// space.
std::string VXAccessibilityJoinSeparatedCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char previous = ' ';
    for (char c : text) {
        const bool drop = c == ' ' && previous != ' ';
        // Records dropped spaces too; otherwise the second of two spaces would also be dropped and
        // the words would run together.
        previous = c;
        if (!drop) out += c;
    }
    return out;
}

OB_REGISTERS_FN(obRegisterVXAccessibilityLabelAccessibility);

void obRegisterVXAccessibilityLabelAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXAccessibilityLabelAccessibility", "UXLabel");
    d.method("accessibilityLabel", &label);
    category = d.categoryClass();
}
