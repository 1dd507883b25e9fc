#pragma once
// What the textbook's reps ask by name of objects above them (the canvas
// controller, its delegate, layouts of the layout library, the annotations'
// controllers): whether they answer, and their answers boxed, so a method
// declared with another C++ type still answers. None or zero when they do not.
// vyn: internal

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFGeometry.h"

inline bool hxAnswers(const OBObject* object, const char* selector) {
    return object && obRespondsToSelector(object, obSel(selector));
}

template <class... A>
OBValue hxAsk(const OBObject* object, const char* selector, A&&... args) {
    if (!hxAnswers(object, selector)) return {};
    OBArray boxed;
    (boxed.push_back(obBox(std::forward<A>(args))), ...);
    return obSendBoxed(object, obSel(selector), boxed);
}

template <class... A>
bool hxAskBool(const OBObject* object, const char* selector, A&&... args) {
    return hxAsk(object, selector, std::forward<A>(args)...).boolValue();
}

template <class... A>
int64_t hxAskInt(const OBObject* object, const char* selector, A&&... args) {
    return hxAsk(object, selector, std::forward<A>(args)...).longLongValue();
}

// A typed answer, for what every implementer declares alike (rects, layer lists).
template <class R, class... A>
R hxAskAs(const OBObject* object, const char* selector, A&&... args) {
    return hxAnswers(object, selector) ? obSend<R>(object, obSel(selector), std::forward<A>(args)...) : R{};
}

// What the canvas controller shows of the content, in unscaled canvas points: its "visibleUnscaledRectForContent",
// else its "visibleUnscaledRect"; the infinite rect without a controller (everything counts as in sight).
inline GFRect hxVisibleUnscaledRectForContent(const OBObject* controller) {
    if (hxAnswers(controller, "visibleUnscaledRectForContent"))
        return obSend<GFRect>(controller, obSel("visibleUnscaledRectForContent"));
    if (hxAnswers(controller, "visibleUnscaledRect")) return obSend<GFRect>(controller, obSel("visibleUnscaledRect"));
    return GFRectInfinite;
}
