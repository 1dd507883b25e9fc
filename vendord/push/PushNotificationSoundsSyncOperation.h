#pragma once
// Keeps the custom alert sounds that push messages may name in the push sound
// folder: after each bag load, each sound the bag's "push-notifications" →
// "sound-files" lists is fetched when its cached response has expired, and
// every file the list no longer names is deleted. The URL cache keeps only
// each sound's response (with a one-byte body) to know when it expires.

#include "platform/frameworks/storefw/VIOperation.h"

#include <string>

class OBRegistry;
class VIURLCache;

inline constexpr std::string_view PushNotificationSoundsCacheIdentifier = "com.orivane.vendord.Zapcast_Sounds_Cache";

class PushNotificationSoundsSyncOperation : public VIOperation {
public:
    static constexpr uint64_t cacheDiskCapacity = 10485760;
    static constexpr uint64_t cacheMemoryCapacity = 1048576;
    // A sound file is at most this long; a longer one is abandoned and the current file kept.
    static constexpr uint64_t maximumSoundFileBytes = 16u << 20;
    // Past this many listed sounds the rest are not fetched.
    static constexpr size_t maximumSoundFiles = 256;

    static Ref<PushNotificationSoundsSyncOperation> make() { return adopt(new PushNotificationSoundsSyncOperation()); }
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PushNotificationSoundsSyncOperation() = default;
    bool _downloadSoundFiles(const OBValue& list, Ref<OBError>* error);
    bool _fetchSoundFile(VIURLCache* cache, const std::string& url, const std::string& name, Ref<OBError>* error);
};
