#pragma once
// The library's playback-position controller: players say when the listening
// position of a track changed (a checkpoint or not) and when they begin using
// position metadata. Each note is kept as a record, in order, for whatever
// carries positions between devices (here nothing does: see the README).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <vector>

class OBPlaybackPositionController : public OBObject {
public:
    struct Record {
        int64_t persistentID = 0;
        bool isCheckpoint = false;
        double date = 0;  // seconds since 2001, on the dispatch clock
    };
    static constexpr size_t MaximumRecords = 1024;  // the oldest go first

    static OBPlaybackPositionController* sharedPlaybackPositionController();

    void beginUsingPlaybackPositionMetadata();
    bool isUsingPlaybackPositionMetadata() const;
    void noteChangedPlaybackPositionMetadataForTrackPersistentID_isCheckpoint(int64_t persistentID, bool isCheckpoint);
    std::vector<Record> records() const;
    void clearRecords();

    static void obRegister(OBRegistry&);

private:
    OBPlaybackPositionController() = default;
    mutable std::mutex _lock;
    bool _using = false;
    std::vector<Record> _records;
};
