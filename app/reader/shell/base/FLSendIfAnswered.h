#pragma once
// A message to another subsystem's object, sent only when it answers it. Boxed, so its own parameter
// types (a theme, a book, a delegate) take the objects passed; the answer is null otherwise.

#include "platform/core/OBRuntime.h"

#include <string_view>

inline OBValue flSendIfAnswered(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    const OBSel sel = obSel(selector);
    return receiver && obRespondsToSelector(receiver, sel) ? obSendBoxed(receiver, sel, arguments) : OBValue();
}
