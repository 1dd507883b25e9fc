// A review widget: paging its questions speaks "question 4 of 10", checking an answer announces the result at
// once, and its questions' scrolling canvases take it as their scroll views' speaker.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Filled in as the last step of registration. The overrides below hand it to the super calls,
// which need it to tell this category's implementation from the one beneath it.
OBClass* category = nullptr;

// Index and count are read from the layout afresh at each call, so the status follows the page in
// view. The index counts from zero and is turned into a spoken position: index 3 of 10 questions
// gives "question 4 of 10". The scroll view argument is not used.
std::string scrollStatus(OBObject* self, OBSel, OBObject*) {
    return hxaxWidgetCountText("widgets.review.question.number",
                               HXAXWidgetSpeech::spokenPosition(hxaxWidgetUnsignedOfLayout(self, "questionIndex")),
                               hxaxWidgetUnsignedOfLayout(self, "questionCount"));
}

// Null means that the widget has no rep for the question, that the protocol is not registered, or
// that the rep does not conform to it. Callers must be ready for all three.
Ref<OBObject> repForQuestion(OBObject* self, OBSel, OBObject* question) {
    Ref<OBObject> rep = hxaxSafeSend(self, "p_repForQuestion:", {OBValue(Ref<OBObject>(question))}).object();
    OBProtocol* protocol = obProtocolNamed("HXWReviewQuestionRep");
    if (!rep || !protocol) return nullptr;
    bool abort = false;
    OBObject* cast = __RVAccessibilityCastAsProtocol(protocol, rep.get(), true, &abort);
    // The cast reports through the flag that the mismatch is to stop the program, apart from
    // returning null, so the flag has to be looked at before the result is used.
    if (abort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

// The widget's own check runs first because it is what marks the question; reading the state
// before it would announce the result of the previous check.
void checkQuestionAnswer(OBObject* self, OBSel sel, HXWReviewQuestion* question) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, question);
    Ref<OBObject> rep = repForQuestion(self, {}, question);
    if (!rep) return;
    // A question rep made by the widget has no info of its own; the words are the review's.
    Ref<OBObject> own = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxInfo"));
    // Both sources go through the same cast, so the words can be asked for below without testing
    // for the selector. If neither gives a review info, the check still happens but is not spoken.
    Ref<OBObject> info = hxaxCastAsCategory("HXWReviewInfoAccessibility", "HXWReviewInfo",
                                            OBValue(own ? own : obSend<Ref<OBObject>>(self, obSel("rvaxInfo"))));
    if (!info) return;
    const int64_t state = rvaxIntValueForKey(rep.get(), "questionState");
    const std::string text = obSend<std::string>(info.get(), obSel("hxaxLocalizedDescriptionForQuestionState:"), state);
    // A state that has no words gives an empty string, and posting that would interrupt speech
    // with nothing. State 2 is such a case, while state 6 says "correct".
    if (!text.empty()) RVAccessibilityPostHighPriorityAnnouncementNotification(self, text);
}

// The question's scroll view speaks through the review while it shows; cleared when it goes.
void wireScrollView(OBObject* self, OBObject* rep, bool adding) {
    // Controls of other kinds are added and removed through the same callbacks, so a rep that is
    // not a scrollable canvas is left alone here.
    OBClass* scrollable = RVAccessibilitySafeCategoryClassNamed("HXWScrollableCanvasControlRepAccessibility");
    if (!rep || !scrollable || !__RVAccessibilityCastAsSafeCategory(scrollable, rep, false)) return;
    Ref<OBObject> controller = obSend<Ref<OBObject>>(rep, obSel("hxaxScrollableCanvasController"));
    Ref<OBObject> scroll = controller ? hxaxCastAsCategory("HXUXScrollViewAccessibility", "UXScrollView",
                                                           OBValue(obSend<Ref<OBObject>>(controller.get(), obSel("hxaxScrollView"))))
                                      : nullptr;
    // Removal passes null whatever speaker is set at that moment, without comparing it to this
    // review.
    if (scroll && obRespondsToSelector(scroll.get(), obSel("hxaxSetScrollingDelegate:")))
        obSend<void>(scroll.get(), obSel("hxaxSetScrollingDelegate:"), adding ? self : nullptr);
}

// Super goes first so that the widget has finished its own work on the new rep before the rep's
// canvas controller is asked for.
void repWasAdded(OBObject* self, OBSel sel, OBObject* control, OBObject* rep) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, control, rep);
    wireScrollView(self, rep, true);
}

// Follows the same route as adding, so the scroll view is found through the rep after super has
// run, and stops asking this review for its status.
void repWillBeRemoved(OBObject* self, OBSel sel, OBObject* control, OBObject* rep) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, control, rep);
    wireScrollView(self, rep, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWReviewRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXWReviewRepAccessibility(OBRegistry& r) {
    // The definition below names this category as its base, so it has to be registered before
    // that.
    obRegisterHXRVDRepAccessibility(r);
    r.protocol("HXWScrollableCanvasControllerAccessibilityDelegate");
    RVAccessibilitySafeCategoryDefinition d("HXWReviewRepAccessibility", "HXWReviewRep", "HXRVDRepAccessibility");
    // The prevention method answers true for whatever scroll view it is given: the spoken question
    // number takes the place of the general page-scrolled notice.
    d.method("hxaxQuestionIndex", +[](OBObject* self, OBSel) { return hxaxWidgetUnsignedOfLayout(self, "questionIndex"); })
        .method("hxaxQuestionCount", +[](OBObject* self, OBSel) { return hxaxWidgetUnsignedOfLayout(self, "questionCount"); })
        .method("hxaxShouldPreventPageScrolledNotificationForScrollView:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxScrollStatusStringForScrollView:", &scrollStatus)
        .method("_hxaxRepForQuestion:", &repForQuestion)
        .method("p_checkQuestionAnswer:", &checkQuestionAnswer)
        .method("control:repWasAdded:", &repWasAdded)
        .method("control:repWillBeRemoved:", &repWillBeRemoved)
        .adopts("HXUXScrollViewAccessibilityDelegate")
        .adopts("HXWScrollableCanvasControllerAccessibilityDelegate");
    // Until this is set the overrides have no category to start their super calls from, so it
    // belongs to registration and not to first use.
    category = d.categoryClass();
}
