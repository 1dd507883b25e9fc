/*
 * Stands in for a real audiobook status in tests. Toggling goes through setPlaying, and both
 * setters go through change, which wraps the write in the key-value calls.
 */
#pragma once
// For tests: an audiobook status that plays, pauses and moves its track progress on request,
// posting the key-value changes the library's controls observe.
#include "app/library/booksviews/DXAssetAudiobookStatus.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"

#include <string>

class TAudiobookStatus : public OBObject, public DXAssetAudiobookStatus {
public:
    static Ref<TAudiobookStatus> make() {
        // The static's initializer runs once, so the class is registered on the first make and
        // later calls skip it.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TAudiobookStatus, OBObject>("TAudiobookStatus")
                .adopts("DXAssetAudiobookStatus")
                .exposed("assetAudiobookStatusTogglePlayPause", &TAudiobookStatus::assetAudiobookStatusTogglePlayPause)
                .exposed("assetAudiobookStatusPlaying", &TAudiobookStatus::assetAudiobookStatusIsPlaying)
                .exposed("assetAudiobookStatusTrackProgress", &TAudiobookStatus::assetAudiobookStatusTrackProgress);
            return true;
        }();
        (void)once;
        return ::make<TAudiobookStatus>();
    }
    void assetAudiobookStatusTogglePlayPause() override {
        // Counted before the change is posted, so an observer that reads toggles already sees this
        // call.
        ++toggles;
        setPlaying(!playing);
    }
    bool assetAudiobookStatusIsPlaying() override { return playing; }
    double assetAudiobookStatusTrackProgress() override { return progress; }
    void setPlaying(bool on) { change(std::string(DXAssetAudiobookStatusPlayingKey), [&] { playing = on; }); }
    void setProgress(double value) { change(std::string(DXAssetAudiobookStatusTrackProgressKey), [&] { progress = value; }); }

    // Writing these fields directly notifies nobody; use the setters when observers should hear of
    // it.
    bool playing = false;
    double progress = 0;
    int toggles = 0;

private:
    template <class F>
    void change(const std::string& key, F f) {
        // The write must sit between the two calls, so that the old value can still be read at the
        // first and the new one at the second. Setting an equal value posts too.
        obWillChangeValueForKey(this, key);
        f();
        obDidChangeValueForKey(this, key);
    }
};
