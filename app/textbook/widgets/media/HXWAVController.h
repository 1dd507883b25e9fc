#pragma once
// The one process-wide keeper of the page's media: every live transport
// controller, the one whose medium the reader started (only one such plays at
// a time) and those started by autoplay. A reader start silences the others;
// leaving the page (or any vantage change but scrolling within the page,
// rotation and resizes) stops the reader's medium. Every start is announced as
// "FLMediaWillPlayNotification". Controllers are known weakly where a freed
// one must simply drop out. Main thread only.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <vector>

class HXWAVTransportController;
class OBNotification;
class OBRegistry;

class HXWAVController : public OBObject {
public:
    static HXWAVController* sharedController();  // "sharedController": made on first use, never freed

    Ref<HXWAVTransportController> newTransportController();  // "newTransportController": also kept in the active list
    bool hasAVControllerActive() const;                       // "hasAVControllerActive"
    void togglePlayPause();                                   // "togglePlayPause"
    void stopPlayer();                                        // "stopPlayer"
    void stopPlayerNotInDocumentRoot(OBObject* documentRoot); // "stopPlayerNotInDocumentRoot:"

    // What the reps report (the controller, or none).
    void transportControllerDidStartPlaying(OBObject* controller);     // "transportControllerDidStartPlaying:"
    void transportControllerDidPausePlaying(OBObject*) {}              // a paused medium stays the playing one
    void transportControllerDidStopPlaying(OBObject* controller);      // "transportControllerDidStopPlaying:"
    void transportControllerDidBecomeInvalid(OBObject* controller);    // "transportControllerDidBecomeInvalid:"
    void transportControllerDidStartAutoplaying(OBObject* controller); // "transportControllerDidStartAutoplaying:"
    void transportControllerDidStopAutoplaying(OBObject* controller);  // "transportControllerDidStopAutoplaying:"

    void handleNotificationVantageDidChange(OBNotification* notification);  // "handleNotificationVantageDidChange:"

    OBObject* playingTransportController() const { return _playingTransportController.lock().get(); }
    std::vector<Ref<HXWAVTransportController>> activeTransportControllers() const;
    std::vector<Ref<OBObject>> autoplayingTransportControllers() const;
    uint64_t currentAbsolutePageIndex() const noexcept { return _currentAbsolutePageIndex; }

    static void obRegister(OBRegistry&);

private:
    HXWAVController();
    bool vantageChangeIsHandled(OBNotification* notification);
    void removeAutoplaying(OBObject* controller);
    void pruneFreed();

    std::vector<Weak<HXWAVTransportController>> _activeTransportControllers;
    Weak<OBObject> _playingTransportController;
    std::vector<Ref<OBObject>> _autoplayingTransportControllers;
    uint64_t _currentAbsolutePageIndex = 0;
};
