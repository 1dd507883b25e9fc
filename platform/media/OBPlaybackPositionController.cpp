/*
 * Keeps a bounded, ordered log of playback-position notes, and a flag for whether anyone has begun
 * to use position metadata. One lock guards both, and readers get a copy of the log that later
 * notes don't touch.
 */
#include "OBPlaybackPositionController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

OB_REGISTERS(OBPlaybackPositionController);

OBPlaybackPositionController* OBPlaybackPositionController::sharedPlaybackPositionController() {
    static OBPlaybackPositionController* controller = adopt(new OBPlaybackPositionController).leak();
    return controller;
}

void OBPlaybackPositionController::beginUsingPlaybackPositionMetadata() {
    std::lock_guard g(_lock);
    // Nothing here turns this off again; clearRecords empties the log and leaves the flag alone.
    _using = true;
}

bool OBPlaybackPositionController::isUsingPlaybackPositionMetadata() const {
    std::lock_guard g(_lock);
    return _using;
}

void OBPlaybackPositionController::noteChangedPlaybackPositionMetadataForTrackPersistentID_isCheckpoint(int64_t persistentID,
                                                                                                        bool isCheckpoint) {
    std::lock_guard g(_lock);
    // Makes room before adding, so the log never exceeds the maximum: with 1024 records held, the
    // first goes and the new one becomes the 1024th. Erasing from the front keeps the rest in
    // order.
    if (_records.size() >= MaximumRecords) _records.erase(_records.begin());
    _records.push_back({persistentID, isCheckpoint, OBClock::shared().now()});
}

std::vector<OBPlaybackPositionController::Record> OBPlaybackPositionController::records() const {
    std::lock_guard g(_lock);
    return _records;
}

void OBPlaybackPositionController::clearRecords() {
    std::lock_guard g(_lock);
    _records.clear();
}

void OBPlaybackPositionController::obRegister(OBRegistry& r) {
    r.def<OBPlaybackPositionController, OBObject>("OBPlaybackPositionController")
        .factory(nullptr)
        .classMethod("sharedPlaybackPositionController", &OBPlaybackPositionController::sharedPlaybackPositionController)
        .exposed("beginUsingPlaybackPositionMetadata", &OBPlaybackPositionController::beginUsingPlaybackPositionMetadata);
}
