// The empty deck's card says nothing on either side.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/notes/HXAccessibilityNoteCardInfo.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXEmptyNoteCardInfoAccessibility);

// The protocol requires all four strings, so each is answered even though there is nothing to say.
void obRegisterHXEmptyNoteCardInfoAccessibility(OBRegistry& r) {
    hxaxDeclareNoteCardInfoProtocol(r);
    // The plus turns the lambda, which captures nothing, into a plain function pointer, so one
    // body can serve all four selectors.
    constexpr auto nothing = +[](OBObject*, OBSel) { return std::string(); };
    RVAccessibilitySafeCategoryDefinition d("HXEmptyNoteCardInfoAccessibility", "HXEmptyNoteCardInfo");
    d.adopts(kHXAccessibilityNoteCardInfoProtocol)
        .method("hxaxFrontDescription", nothing)
        .method("hxaxFrontHint", nothing)
        .method("hxaxBackDescription", nothing)
        .method("hxaxBackHint", nothing);
}
