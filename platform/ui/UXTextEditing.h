#pragma once
// The standard edit actions of text inputs ("cut:", "copy:", "paste:",
// "select:", "selectAll:", "delete:") over the general pasteboard. Secure
// text is never copied or cut.

#include "platform/core/OBSel.h"
#include "platform/core/OBObject.h"
#include "platform/ui/UXTextInputTraits.h"

#include <functional>

// Whether the action is one of the standard edit actions.
bool uxIsTextEditAction(OBSel action);
// Whether the input can perform it now (the edit menu offers only these).
bool uxCanPerformTextEditAction(const UXKeyInput& input, OBSel action, bool editable);
// Performs it when it can; answers whether it did.
bool uxPerformTextEditAction(UXKeyInput& input, OBSel action, bool editable);

// The action's method on a class of text inputs (its objects are UXKeyInputs).
inline std::function<void(OBObject*, OBObject*)> uxTextEditActionMethod(const char* name) {
    OBSel action = obSel(name);
    return [action](OBObject* self, OBObject*) {
        if (auto* input = dynamic_cast<UXKeyInput*>(self)) uxPerformTextEditAction(*input, action, input->isTextEditable());
    };
}

// Registers the standard edit actions on a class of text inputs, each under its own name.
template <class Builder>
void uxRegisterTextEditActions(Builder&& builder) {
    builder.method("cut:", uxTextEditActionMethod("cut:"))
        .method("copy:", uxTextEditActionMethod("copy:"))
        .method("paste:", uxTextEditActionMethod("paste:"))
        .method("select:", uxTextEditActionMethod("select:"))
        .method("selectAll:", uxTextEditActionMethod("selectAll:"))
        .method("delete:", uxTextEditActionMethod("delete:"));
}
