#pragma once
// Sends an optional delegate message only when the delegate answers it: the
// toolkit's views ask their delegates and data sources through this.

#include "platform/core/OBSel.h"
#include "platform/core/OBWeakDelegate.h"

#include <type_traits>

// Calls ask(protocol view) when the delegate lives and answers the selector; answers
// whether it did. With a result, `fallback` stands in when it did not.
template <class P, class Ask>
bool uxTellDelegate(const OBWeakDelegate<P>& delegate, OBSel selector, Ask&& ask) {
    if (!delegate.respondsToSelector(selector)) return false;
    auto held = delegate.lock();
    if (!held) return false;
    ask(held.view);
    return true;
}

template <class P, class R, class Ask>
R uxAskDelegate(const OBWeakDelegate<P>& delegate, OBSel selector, R fallback, Ask&& ask) {
    if (!delegate.respondsToSelector(selector)) return fallback;
    auto held = delegate.lock();
    return held ? R(ask(held.view)) : fallback;
}
