#pragma once
// A by-name question to a part that may be absent or may not answer it (an
// optional protocol message, a class another part of the reader builds): the
// default value of the result when it cannot be asked.

#include "platform/core/OBRuntime.h"

template <class R, class... A>
R hxwAsk(OBObject* target, const char* selector, A... args) {
    if (!target) return R{};
    const OBSel sel = obSel(selector);
    if (!obRespondsToSelector(target, sel)) return R{};
    return obSend<R>(target, sel, args...);
}

template <class... A>
void hxwTell(OBObject* target, const char* selector, A... args) {
    if (!target) return;
    const OBSel sel = obSel(selector);
    if (obRespondsToSelector(target, sel)) obSend<void>(target, sel, args...);
}

// Whether the target answers the selector.
inline bool hxwAnswers(const OBObject* target, const char* selector) {
    return target && obRespondsToSelector(target, obSel(selector));
}
