#pragma once
// Messages to collaborators other folders build, sent by name and only when the receiver answers them: the
// book view's and the chapter browser's ways of reaching what they cannot link.

#include "platform/core/OBRuntime.h"

// Sends when answered; false when the receiver is missing or does not answer.
inline bool hxTellByName(OBObject* target, const char* selector, auto... args) {
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return false;
    obSend<void>(target, sel, args...);
    return true;
}

// The answer, or `fallback` when the receiver is missing or does not answer.
template <class R>
R hxAskByName(OBObject* target, const char* selector, R fallback, auto... args) {
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return fallback;
    return obSend<R>(target, sel, args...);
}
