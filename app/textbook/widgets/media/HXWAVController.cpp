/*
 * Keeps track of the medium the reader is playing and of those that started by themselves, and
 * sends "stop" to the ones that must give way. Controllers report their starts, stops and removal
 * here, and a medium told to stop may report back at once, so these methods can be re-entered
 * while one is still running. Vantage notifications go through one decision method, which also
 * remembers the page. Media are reached by selector name, so unrelated classes can take part.
 */
#include "app/textbook/widgets/media/HXWAVController.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"

#include <algorithm>

OB_REGISTERS(HXWAVController);

namespace {

// What identifies a medium is the info behind its layout, not its controller. An engine layout
// gives it by a direct call; another kind of layout is asked for "info" by name.
OBObject* infoOfMedium(OBObject* controller) {
    OBObject* layout = hxwAsk<OBObject*>(controller, "movieLayout");
    if (auto* engineLayout = dynamic_cast<RVDLayout*>(layout)) return engineLayout->info();
    return hxwAsk<OBObject*>(layout, "info");
}

bool mediumIsExpanded(OBObject* controller) {
    return hxwAsk<bool>(hxwAsk<OBObject*>(controller, "movieLayout"), "isExpanded");
}

OBObject* navigatorOf(OBNotification* notification) {
    OBObject* sender = notification ? notification->object() : nullptr;
    if (!sender) return nullptr;
    // The class is looked up by name; if it is not registered, the initiator protocol decides. A
    // sender that is neither gives null, which vantageChangeIsHandled counts as page 0.
    if (const OBClass* navigator = obClassNamed("HXDocumentNavigator"); navigator && obIsKindOfClass(sender, navigator))
        return sender;
    return obConformsToProtocol(sender, HXVantageChangeInitiatorProtocol) ? hxwAsk<OBObject*>(sender, "documentNavigator")
                                                                           : nullptr;
}

}  // namespace

HXWAVController* HXWAVController::sharedController() {
    static HXWAVController* const shared = [] {
        Ref<HXWAVController> made = adopt(new HXWAVController());
        // Gives up the reference without releasing it, so the object lives as long as the process
        // and the observer added in the constructor needs no removal.
        return made.leak();
    }();
    return shared;
}

HXWAVController::HXWAVController() {
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        this, obSel("handleNotificationVantageDidChange:"), HXVantageDidChangeNotification, nullptr);
}

Ref<HXWAVTransportController> HXWAVController::newTransportController() {
    // Dead entries go whenever a new one is added, which keeps freed controllers from piling up in
    // the list.
    pruneFreed();
    Ref<HXWAVTransportController> controller = HXWAVTransportController::make();
    _activeTransportControllers.emplace_back(controller.get());
    return controller;
}

void HXWAVController::pruneFreed() {
    std::erase_if(_activeTransportControllers, [](const Weak<HXWAVTransportController>& c) { return !c.lock(); });
}

std::vector<Ref<HXWAVTransportController>> HXWAVController::activeTransportControllers() const {
    std::vector<Ref<HXWAVTransportController>> live;
    for (const auto& weak : _activeTransportControllers)
        if (Ref<HXWAVTransportController> c = weak.lock()) live.push_back(std::move(c));
    return live;
}

std::vector<Ref<OBObject>> HXWAVController::autoplayingTransportControllers() const { return _autoplayingTransportControllers; }

bool HXWAVController::hasAVControllerActive() const { return playingTransportController() != nullptr; }

void HXWAVController::togglePlayPause() { hxwTell(playingTransportController(), "togglePlayPause"); }

void HXWAVController::stopPlayer() {
    // The strong reference holds the medium through the call, since the slot is only weak and a
    // report of the stop empties it.
    Ref<OBObject> playing(playingTransportController());
    hxwTell(playing.get(), "stop");
}

void HXWAVController::stopPlayerNotInDocumentRoot(OBObject* documentRoot) {
    Ref<OBObject> playing(playingTransportController());
    if (playing && hxwAsk<OBObject*>(playing.get(), "documentRoot") != documentRoot) hxwTell(playing.get(), "stop");
}

void HXWAVController::transportControllerDidStartPlaying(OBObject* controller) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLMediaWillPlayNotification, this);
    Ref<OBObject> playing(playingTransportController());
    // A repeated start ends here, after the announcement: with medium A playing and X autoplaying
    // since, a second report for A leaves X running.
    if (controller && playing.get() == controller) return;
    // The same medium shown twice (the page and full screen) is one medium: it is not stopped.
    if (playing && infoOfMedium(playing.get()) != infoOfMedium(controller)) hxwTell(playing.get(), "stop");
    // Replaces the earlier controller even when it shows the same medium and was not stopped. Its
    // later stop no longer matches the slot, so the new one stays.
    _playingTransportController = Weak<OBObject>(controller);
    std::vector<Ref<OBObject>> autoplaying;
    // The list is emptied before any "stop" goes out, because a stopped medium can report back and
    // removeAutoplaying would then erase from the vector being walked. The local vector also keeps
    // the controllers alive until the loop is done.
    autoplaying.swap(_autoplayingTransportControllers);
    // A medium that autoplayed and is now started by the reader goes on: it is the reader's medium now.
    for (const Ref<OBObject>& c : autoplaying)
        if (c.get() != controller) hxwTell(c.get(), "stop");
}

void HXWAVController::transportControllerDidStopPlaying(OBObject* controller) {
    if (controller && controller == playingTransportController())
        _playingTransportController = Weak<OBObject>();
    else
        removeAutoplaying(controller);
}

// Sends no "stop": the controller is only forgotten. Entries whose controller is already freed go
// in the same pass.
void HXWAVController::transportControllerDidBecomeInvalid(OBObject* controller) {
    std::erase_if(_activeTransportControllers, [controller](const Weak<HXWAVTransportController>& c) {
        Ref<HXWAVTransportController> live = c.lock();
        return !live || static_cast<OBObject*>(live.get()) == controller;
    });
    if (controller && controller == playingTransportController()) _playingTransportController = Weak<OBObject>();
}

void HXWAVController::transportControllerDidStartAutoplaying(OBObject* controller) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLMediaWillPlayNotification, this);
    if (!controller) return;
    const bool known = std::any_of(_autoplayingTransportControllers.begin(), _autoplayingTransportControllers.end(),
                                   [controller](const Ref<OBObject>& c) { return c.get() == controller; });
    if (!known) _autoplayingTransportControllers.emplace_back(controller);
}

void HXWAVController::transportControllerDidStopAutoplaying(OBObject* controller) { removeAutoplaying(controller); }

void HXWAVController::removeAutoplaying(OBObject* controller) {
    std::erase_if(_autoplayingTransportControllers, [controller](const Ref<OBObject>& c) { return c.get() == controller; });
}

// An expanded medium stops only when the reader navigates; on the page, scrolling stops it only once
// another page shows, and rotation and resizes never do.
bool HXWAVController::vantageChangeIsHandled(OBNotification* notification) {
    const std::string reason = notification ? HXVantageChangeReasonOfUserInfo(notification->userInfo()) : std::string();
    // An expanded medium is decided before the page is read, so the remembered page keeps its old
    // value meanwhile.
    if (OBObject* playing = playingTransportController(); playing && mediumIsExpanded(playing))
        return reason == HXVantageChangeReasonNavigation;
    OBObject* navigator = navigatorOf(notification);
    const uint64_t page = navigator ? hxwAsk<uint64_t>(navigator, "currentAbsolutePageIndex") : 0;
    bool handled = true;
    if (reason == HXVantageChangeReasonWindowResize || reason == HXVantageChangeReasonRotation)
        handled = false;
    else if (reason == HXVantageChangeReasonScrolling)
        handled = page != _currentAbsolutePageIndex;
    // Stored after the comparison, and for rotation and resizes too. From page 7, a rotation that
    // lands on page 2 is not handled but stores 2, so a scroll within page 2 then stops nothing.
    _currentAbsolutePageIndex = page;
    return handled;
}

void HXWAVController::handleNotificationVantageDidChange(OBNotification* notification) {
    // Comes before the check for a playing medium because it also records the page, which has to
    // stay current while nothing plays.
    if (!vantageChangeIsHandled(notification)) return;
    Ref<OBObject> playing(playingTransportController());
    if (!playing) return;
    hxwTell(playing.get(), "stop");
    // Empties the slot even if the medium does not report its stop.
    _playingTransportController = Weak<OBObject>();
}

void HXWAVController::obRegister(OBRegistry& r) {
    using C = HXWAVController;
    // These names are matched as strings, among them "handleNotificationVantageDidChange:" from
    // the constructor, so a change on one side needs the same change on the other.
    r.def<C, OBObject>("HXWAVController")
        .factory(nullptr)
        .ivar("currentAbsolutePageIndex", &C::_currentAbsolutePageIndex)
        // Asked by name from folders that know no more than an object.
        .classMethod("sharedController", +[]() -> OBObject* { return sharedController(); })
        .exposed("newTransportController", &C::newTransportController)
        .exposed("hasAVControllerActive", &C::hasAVControllerActive)
        .exposed("togglePlayPause", &C::togglePlayPause)
        .exposed("stopPlayer", &C::stopPlayer)
        .exposed("stopPlayerNotInDocumentRoot:", &C::stopPlayerNotInDocumentRoot)
        .exposed("transportControllerDidStartPlaying:", &C::transportControllerDidStartPlaying)
        .exposed("transportControllerDidPausePlaying:", &C::transportControllerDidPausePlaying)
        .exposed("transportControllerDidStopPlaying:", &C::transportControllerDidStopPlaying)
        .exposed("transportControllerDidBecomeInvalid:", &C::transportControllerDidBecomeInvalid)
        .exposed("transportControllerDidStartAutoplaying:", &C::transportControllerDidStartAutoplaying)
        .exposed("transportControllerDidStopAutoplaying:", &C::transportControllerDidStopAutoplaying)
        .exposed("handleNotificationVantageDidChange:", &C::handleNotificationVantageDidChange)
        .exposed("playingTransportController", &C::playingTransportController);
}
