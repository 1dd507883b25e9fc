#pragma once
// What the text categories share: engine calls in the guarded closure (an
// abort answer aborts), casts to a category's target by the category's name,
// sends of the canvas categories' operations that fall back on the engine's own
// member when those categories are not installed, and book text bounded.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <functional>
#include <string>
#include <string_view>

// Spoken text taken from a book (a link's text, a drawable's label) is cut to this many characters.
inline constexpr size_t RVWPSpokenTextLimit = 1024;

// The base of a text category: the category named when it is registered, else the plain base
// (a program that links the text categories without the canvas ones).
std::string rvaxTextBaseCategoryName(std::string_view wanted);

// Runs the closure guarded; an exception is reported, and an abort answer aborts. Answers
// whether the closure ran to its end.
bool rvaxTextGuarded(const std::function<void()>& block);

// The object when it is of the named category's target (validated: a mismatch is reported,
// and an abort answer aborts); none otherwise.
OBObject* rvaxTextCast(std::string_view categoryName, OBObject* object, bool validate = true);

// Sends the first selector the object answers, boxed (the canvas categories and the engine
// need not agree on C++ types), else answers none.
OBValue rvaxTextSendEither(OBObject* object, std::string_view first, std::string_view second, const OBArray& args = {});

// Lines: an engine call guarded, the initial answer when the object does not answer it or the call
// did not finish; and a rectangle of a rep's natural coordinates on screen (the zero rectangle
// without a canvas view).
template <class R, class... A>
R rvaxTextGuardedSend(OBObject* object, std::string_view selector, R initial, A... args) {
    const OBSel sel = obSel(selector);
    if (!obRespondsToSelector(object, sel)) return initial;
    R answer = initial;
    if (!rvaxTextGuarded([&] { answer = obSend<R>(object, sel, args...); })) return initial;
    return answer;
}
GFRect rvaxTextNaturalRectOnScreen(OBObject* rep, GFRect natural);

// A rep's answers that the rep category gives, else the engine's.
Ref<OBObject> rvaxTextParentRep(OBObject* rep);
bool rvaxTextIsSelected(OBObject* rep);
Ref<OBObject> rvaxTextRepForSelecting(OBObject* rep);
// The engine's canvas controller of a rep: its canvas's controller.
Ref<OBObject> rvaxTextEngineCanvasController(OBObject* rep);

// The two joined with ", " (either alone when the other is empty).
std::string rvaxTextJoinedWithComma(const std::string& first, const std::string& second);

// Book text cut to RVWPSpokenTextLimit characters, never inside a UTF-8 sequence.
std::string rvaxTextBounded(std::string text);
