/*
 * Starts and stops media in a canvas as the reader's vantage changes. A will-change stops what is
 * playing unless its reason is exempt; a did-change gathers the visible reps that may autoplay,
 * stops those no longer among them and starts the rest after a delay. A generation counter links
 * the two: it rises at each stopping will-change and each new gathering, and a delayed start runs
 * only if the count is still the one it was scheduled with. Reps are held weakly, so this
 * controller does not keep them alive.
 */
#include "app/textbook/widgets/reps/HXWAutoplayController.h"

#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWAutoplayable.h"
#include "app/textbook/widgets/HXWWeakRef.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>
#include <array>

OB_REGISTERS(HXWAutoplayController);

namespace {
// Reasons whose will-change leaves playing media alone.
constexpr std::array<std::string_view, 3> kWillChangeKeepsPlaying{
    HXVantageChangeReasonTransitionToDVC, HXVantageChangeReasonScrolling, HXVantageChangeReasonWindowResize};
// Reasons whose did-change starts media (scrolling only when the place moved).
constexpr std::array<std::string_view, 8> kDidChangeStarts{
    HXVantageChangeReasonTransitionFromTOC,     HXVantageChangeReasonRotation,
    HXVantageChangeReasonNavigation,            HXVantageChangeReasonTransitionFromNotesVC,
    HXVantageChangeReasonTransitionFromStudyVC, HXVantageChangeReasonTransitionToDVC,
    HXVantageChangeReasonTransitionFromGlossary, HXVantageChangeReasonBookOpen};

// Linear search by exact text; a reason that is not listed simply gives false.
template <size_t N>
bool among(const std::array<std::string_view, N>& reasons, const std::string& reason) {
    return std::find(reasons.begin(), reasons.end(), reason) != reasons.end();
}

// Without an application object the answer is true, so a process that has none can still autoplay.
bool applicationIsActive() {
    UXApplication* app = UXApplication::sharedApplication();
    return !app || app->applicationState() == UXApplicationStateActive;
}

// The order matters: null and removed reps are ruled out before the rep is sent any question.
bool isAutoplayableNow(RVDRep* rep) {
    return rep && !rep->hasBeenRemoved() && HXWAutoplayEnabled(rep) && hxwAsk<bool>(rep, "autoplayAllowed");
}
}  // namespace

Ref<HXWAutoplayController> HXWAutoplayController::make() {
    Ref<HXWAutoplayController> made = adopt(new HXWAutoplayController());
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    // Both observers are added with a null object and so hear every sender of these notifications.
    // The handlers therefore have to check that the navigator belongs to this canvas.
    centre->addObserver_selector_name_object(made.get(), OB_SEL("handleNotificationVantageDidChange:"),
                                             HXVantageDidChangeNotification, nullptr);
    centre->addObserver_selector_name_object(made.get(), OB_SEL("handleNotificationVantageWillChange:"),
                                             HXVantageWillChangeNotification, nullptr);
    return made;
}

HXWAutoplayController::~HXWAutoplayController() {
    // An explicit teardown has already removed the observers and stopped the media, so it is not
    // repeated.
    if (!_tornDown) teardown();
}

// The observers go first so that no later notification begins a new round. Once the flag is set, a
// start still waiting on its delay does nothing, and gathering returns at once.
void HXWAutoplayController::teardown() {
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    centre->removeObserver_name_object(this, HXVantageDidChangeNotification, nullptr);
    centre->removeObserver_name_object(this, HXVantageWillChangeNotification, nullptr);
    p_autoplayStop(_autoplayableReps);
    _tornDown = true;
}

void HXWAutoplayController::setInteractiveCanvasController(OBObject* icc) {
    // An object of another class is stored as null, and from then on no navigator counts as this
    // controller's own.
    _icc = Ref<RVDInteractiveCanvasController>(dynamic_cast<RVDInteractiveCanvasController*>(icc));
}

// The result holds strong references, so its reps stay alive while the caller uses them. Reps that
// have already gone are left out.
std::vector<Ref<RVDRep>> HXWAutoplayController::autoplayableReps() const {
    std::vector<Ref<RVDRep>> reps;
    for (const Ref<HXWWeakRef>& ref : _autoplayableReps)
        if (Ref<OBObject> rep = ref->object()) reps.push_back(Ref<RVDRep>(dynamic_cast<RVDRep*>(rep.get())));
    return reps;
}

// Navigators.

OBObject* HXWAutoplayController::p_documentNavigatorFromNotification(OBNotification* notification) {
    // The sender may be the navigator itself or a change initiator that can name one; anything
    // else gives null. If the navigator class is not registered, the first test is skipped and the
    // protocol decides.
    OBObject* object = notification ? notification->object() : nullptr;
    const OBClass* navigatorClass = obClassNamed("HXDocumentNavigator");
    if (object && navigatorClass && obIsKindOfClass(object, navigatorClass)) return object;
    if (!object || !obConformsToProtocol(object, HXVantageChangeInitiatorProtocol)) return nullptr;
    return hxwAsk<OBObject*>(object, "documentNavigator");
}

// A navigator of this controller's canvas; one that cannot say whose it is, or none, is not usable.
bool HXWAutoplayController::ownsNavigator(OBObject* navigator) const {
    // The controller is tested first because a null answer from the navigator would otherwise
    // equal a null controller.
    return _icc && navigator && hxwAsk<OBObject*>(navigator, "interactiveCanvasController") == _icc.get();
}

// Either output pointer may be null when the caller does not want that value. On false, the
// outputs and the two-page flag keep what they had.
bool HXWAutoplayController::p_unpackNotification(OBNotification* notification, uint64_t* outPageIndex,
                                                 std::vector<Ref<RVDRep>>* outReps) {
    OBObject* navigator = p_documentNavigatorFromNotification(notification);
    if (!navigator) return false;
    if (outReps) {
        auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hxwAsk<OBObject*>(navigator, "interactiveCanvasController"));
        *outReps = icc && icc->canvas() ? icc->canvas()->topLevelReps() : std::vector<Ref<RVDRep>>{};
    }
    // Must be set before the page is asked for, because the question below takes its opposite:
    // true in one-page mode, false in two-page mode.
    _inTwoPageMode = p_isInTwoPageMode(navigator);
    if (outPageIndex) {
        // A page that cannot tell its index gives kUnknownPageIndex, which the did-change handler
        // takes as a reason not to start anything.
        const char* pageInfoSel = "currentPageInfoForBookmarksUsingViewCenter:";
        Ref<OBObject> page = hxwAsk<Ref<OBObject>>(navigator, pageInfoSel, !_inTwoPageMode);
        *outPageIndex = hxwAnswers(page.get(), "relativePageIndexInParent")
                            ? obSend<uint64_t>(page, OB_SEL("relativePageIndexInParent"))
                            : kUnknownPageIndex;
    }
    return true;
}

GFPoint HXWAutoplayController::enclosingScrollOffset() const {
    // The walk begins at the canvas view's superview and stops at the nearest scroll view. With no
    // canvas view or no scroll view around it, the offset is zero.
    for (UXView* v = _icc && _icc->canvasView() ? _icc->canvasView()->superview() : nullptr; v; v = v->superview())
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) return scroll->contentOffset();
    return {};
}

// Notifications.

void HXWAutoplayController::handleNotificationVantageWillChange(OBNotification* notification) {
    // A null notification also ends here, since it yields no navigator, so its user info is not
    // touched.
    if (!ownsNavigator(p_documentNavigatorFromNotification(notification))) return;
    const std::string reason = HXVantageChangeReasonOfUserInfo(notification->userInfo());
    if (among(kWillChangeKeepsPlaying, reason)) return;
    // Raising the count cancels a start that is still waiting; without this, media could begin
    // after the stop on the next line.
    ++_generationCount;
    p_autoplayStop(_autoplayableReps);
}

void HXWAutoplayController::handleNotificationVantageDidChange(OBNotification* notification) {
    const std::string reason = HXVantageChangeReasonOfUserInfo(notification->userInfo());
    OBObject* navigator = p_documentNavigatorFromNotification(notification);
    if (!ownsNavigator(navigator)) return;
    // Stays unknown unless the notification is unpacked with a page that has an index.
    uint64_t pageIndex = kUnknownPageIndex;
    std::vector<Ref<RVDRep>> reps;
    // The navigator was checked above, so the answer is not needed. The call also refreshes the
    // two-page flag.
    p_unpackNotification(notification, &pageIndex, &reps);
    const GFPoint offset = enclosingScrollOffset();
    // Answers made for the question: held while they are read.
    Ref<OBObject> location = hxwAsk<Ref<OBObject>>(navigator, "currentPageLocation");
    const std::string node = hxwAnswers(location.get(), "contentNodeGUID")
                                 ? obSend<std::string>(location, OB_SEL("contentNodeGUID"))
                                 : std::string();

    bool start = among(kDidChangeStarts, reason);
    // Scrolling is judged by the place alone: page 4 with the same offset and node as last time
    // starts nothing, while a new offset on page 4 does. This comparison has to come before the
    // stored place is overwritten below.
    if (reason == HXVantageChangeReasonScrolling)
        start = pageIndex != _currentPageIndex || !GFPointEqualToPoint(offset, _currentContentOffset) ||
                node != _currentContentNodeGUID;
    // A listed reason is not enough: the page must be known and the application active, or the
    // change is merely recorded.
    if (start && pageIndex != kUnknownPageIndex && applicationIsActive()) p_startAutoplayableDescendantsOfReps(reps);
    // The place is stored even when nothing starts, so the next scroll is compared with the latest
    // vantage and not with the last one that played.
    _currentPageIndex = pageIndex;
    _currentContentNodeGUID = node;
    _currentContentOffset = offset;
}

// Starting and stopping.

void HXWAutoplayController::p_startAutoplayableDescendantsOfReps(const std::vector<Ref<RVDRep>>& reps) {
    if (_tornDown) return;
    // The new count marks this round. If a round numbered 7 is waiting and another change makes
    // the count 8, the first timer finds 8 and does nothing.
    const uint64_t generation = ++_generationCount;
    // The old list is set aside so that the gathering begins empty and the two can be compared
    // afterwards.
    std::vector<Ref<HXWWeakRef>> old = std::move(_autoplayableReps);
    _autoplayableReps.clear();
    for (const Ref<RVDRep>& rep : reps) p_recursivelyAddAutoplayableRepsForRep(rep.get());
    // Reps found again keep playing; the others stop.
    std::erase_if(old, [&](const Ref<HXWWeakRef>& ref) {
        return std::any_of(_autoplayableReps.begin(), _autoplayableReps.end(),
                           [&](const Ref<HXWWeakRef>& now) { return now->isEqual(ref.get()); });
    });
    // If A and B were held and B and C are found now, A is stopped here and B is left playing.
    // After the delay both B and C are sent autoplayStart.
    p_autoplayStop(old);
    if (_autoplayableReps.empty()) return;
    // The waiting block holds the controller weakly, so a pending start does not prolong its life.
    Weak<HXWAutoplayController> weak(this);
    obDispatchAfterSeconds(stopScrollingDelay(), obDispatchGetMainQueue(), [weak, generation] {
        Ref<HXWAutoplayController> self = weak.lock();
        if (self && !self->_tornDown && self->_generationCount == generation) self->p_autoplayStart();
    });
}

// Reps are compared through isEqual on their weak references, since a new reference is made on
// each call. Answers true when the rep was added and false when it was already held.
bool HXWAutoplayController::addRep(RVDRep* rep) {
    Ref<HXWWeakRef> ref = HXWWeakRef::weakRefWithObject(rep);
    const bool held = std::any_of(_autoplayableReps.begin(), _autoplayableReps.end(),
                                  [&](const Ref<HXWWeakRef>& r) { return r->isEqual(ref.get()); });
    if (!held) _autoplayableReps.push_back(ref);
    return !held;
}

void HXWAutoplayController::p_recursivelyAddAutoplayableRepsForRep(RVDRep* rep) {
    // An explicit stack: a deep tree of containers from a book costs no recursion.
    std::vector<RVDRep*> stack{rep};
    while (!stack.empty()) {
        // Taken from the end of the stack, while children are pushed in reverse below, so a, b, c
        // are visited in that order and each one's descendants come before its next sibling.
        RVDRep* r = stack.back();
        stack.pop_back();
        if (!r) continue;
        // A rep that fails here is just not added; its children are still looked at if it is a
        // container.
        if (obConformsToProtocol(r, HXWAutoplayableProtocol) && r->isVisibleOnCanvas() && isAutoplayableNow(r)) addRep(r);
        if (!dynamic_cast<RVDContainerRep*>(r)) continue;
        // A container that clips and is out of view hides its descendants too, so the whole branch
        // is skipped. One that does not clip may have children showing outside its bounds and is
        // still searched.
        if (r->layer()->masksToBounds() && !r->isVisibleOnCanvas()) continue;
        const std::vector<Ref<RVDRep>>& children = r->childReps();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

void HXWAutoplayController::p_autoplayStart() {
    // The list is kept when scrolling prevents the start.
    if (_icc && _icc->currentlyScrolling()) return;  // a later did-change asks again
    // The delay may have changed things, so each rep is checked again. The loop runs over a
    // separate list of strong references, which stays valid even if a started rep causes the held
    // list to change.
    for (const Ref<RVDRep>& rep : autoplayableReps())
        if (isAutoplayableNow(rep.get())) obSend<void>(rep.get(), OB_SEL("autoplayStart"));
}

void HXWAutoplayController::p_autoplayStop(std::vector<Ref<HXWWeakRef>>& reps) {
    // The list is emptied before any rep is told to stop, so a call back into the controller
    // during the loop does not find these reps still held.
    std::vector<Ref<HXWWeakRef>> stopping = std::move(reps);
    reps.clear();
    for (const Ref<HXWWeakRef>& ref : stopping) {
        Ref<OBObject> rep = ref->object();
        // Unlike starting, stopping does not ask whether autoplay is allowed or whether the rep
        // was removed, so a removed rep that is still alive gets its stop.
        if (rep && HXWAutoplayEnabled(rep.get())) hxwTell(rep.get(), "autoplayStop");
    }
}

// The two handler selectors must keep the exact names that make() gives to the notification
// centre, which calls them by selector.
void HXWAutoplayController::obRegister(OBRegistry& r) {
    using C = HXWAutoplayController;
    r.def<C, OBObject>("HXWAutoplayController")
        .ivar("tornDown", &C::_tornDown)
        .ivar("inTwoPageMode", &C::_inTwoPageMode)
        .ivar("currentPageIndex", &C::_currentPageIndex)
        .ivar("currentContentNodeGUID", &C::_currentContentNodeGUID)
        .ivar("generationCount", &C::_generationCount)
        .ivar("currentContentOffset", &C::_currentContentOffset)
        .exposed("teardown", &C::teardown)
        .classMethod("stopScrollingDelay", &C::stopScrollingDelay)
        .exposed("p_documentNavigatorFromNotification:", &C::p_documentNavigatorFromNotification)
        .exposed("handleNotificationVantageWillChange:", &C::handleNotificationVantageWillChange)
        .exposed("handleNotificationVantageDidChange:", &C::handleNotificationVantageDidChange)
        .exposed("p_isInTwoPageMode:", &C::p_isInTwoPageMode)
        .exposed("p_autoplayStart", &C::p_autoplayStart)
        .exposed("tornDown", &C::tornDown)
        .exposed("inTwoPageMode", &C::inTwoPageMode)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("setInteractiveCanvasController:", &C::setInteractiveCanvasController)
        .exposed("currentPageIndex", &C::currentPageIndex)
        .exposed("currentContentNodeGUID", &C::currentContentNodeGUID)
        .exposed("currentContentOffset", &C::currentContentOffset)
        .exposed("generationCount", &C::generationCount);
}
