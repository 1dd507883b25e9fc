#pragma once
// The standard edit actions of text inputs ("cut:", "copy:", "paste:",
// "select:", "selectAll:", "delete:") over the general pasteboard. Secure
// text is never copied or cut.

#include "platform/core/OBSel.h"
#include "platform/ui/UXTextInputTraits.h"

// Whether the action is one of the standard edit actions.
bool uxIsTextEditAction(OBSel action);
// Whether the input can perform it now (the edit menu offers only these).
bool uxCanPerformTextEditAction(const UXKeyInput& input, OBSel action, bool editable);
// Performs it when it can; answers whether it did.
bool uxPerformTextEditAction(UXKeyInput& input, OBSel action, bool editable);
