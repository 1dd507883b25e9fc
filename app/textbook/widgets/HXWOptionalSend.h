#pragma once
// Messages to the other side of a widget protocol, which may be absent or may
// not answer (an optional message, or a part reached by name): the fallback then.

#include "app/textbook/widgets/HXWAsk.h"
#include "platform/core/OBRuntime.h"

template <class R, class... A>
R hxwAskOr(OBObject* target, const char* selector, R fallback, A... args) {
    if (!target) return fallback;
    const OBSel sel = obSel(selector);
    if (!obRespondsToSelector(target, sel)) return fallback;
    return obSend<R>(target, sel, args...);
}
