#pragma once
// One asset as a player plays it: its status (0 unknown, 1 ready, 2 failed)
// and error, the loaded ranges and buffer flags, the audio mix, seeks, the
// chosen legible option, and the played-to-end notification. Its properties
// are observable; every change happens on the main thread.

#include "platform/core/OBObject.h"
#include "platform/media/OBAudioMix.h"
#include "platform/media/OBMediaTime.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBURLAsset.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

class GFImage;
class OBAudioMix;
class OBError;
class OBPlaybackEngine;
class OBPlayer;
class OBURL;

inline constexpr std::string_view OBPlayerItemDidPlayToEndTimeNotification = "OBPlayerItemDidPlayToEndTimeNotification";
inline constexpr std::string_view OBPlayerItemFailedToPlayToEndTimeNotification = "OBPlayerItemFailedToPlayToEndTimeNotification";
inline constexpr std::string_view OBPlayerItemPlaybackStalledNotification = "OBPlayerItemPlaybackStalledNotification";

enum OBPlayerItemStatus : int64_t {
    OBPlayerItemStatusUnknown = 0,
    OBPlayerItemStatusReadyToPlay = 1,
    OBPlayerItemStatusFailed = 2,
};

class OBPlayerItem : public OBObject {
public:
    using SeekCompletion = std::function<void(bool finished)>;

    static Ref<OBPlayerItem> playerItemWithAsset(const Ref<OBURLAsset>& asset);
    static Ref<OBPlayerItem> playerItemWithURL(const Ref<OBURL>& url);
    ~OBPlayerItem() override;

    const Ref<OBURLAsset>& asset() const noexcept { return _asset; }
    OBPlayerItemStatus status() const noexcept { return _status; }
    const Ref<OBError>& error() const noexcept { return _error; }
    std::vector<OBMediaTimeRange> loadedTimeRanges() const { return _loaded; }
    bool isPlaybackBufferEmpty() const noexcept { return _bufferEmpty; }
    bool isPlaybackLikelyToKeepUp() const noexcept { return _likelyToKeepUp; }
    bool isPlaybackBufferFull() const noexcept { return _bufferFull; }
    OBMediaTime duration() const;
    OBMediaTime currentTime() const;

    const Ref<OBAudioMix>& audioMix() const noexcept { return _audioMix; }
    void setAudioMix(const Ref<OBAudioMix>& mix) { _audioMix = mix; }

    // A newer seek overtakes an older one, whose completion hears NO. Zero tolerance on both sides
    // lands exactly; any other may land on a key frame within it.
    void seekToTime_completionHandler(OBMediaTime time, SeekCompletion completion);
    void seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime time, OBMediaTime before,
                                                                     OBMediaTime after, SeekCompletion completion);
    void cancelPendingSeeks();

    void selectMediaOption_inMediaSelectionGroup(const Ref<OBMediaSelectionOption>& option,
                                                 const Ref<OBMediaSelectionGroup>& group);
    Ref<OBMediaSelectionOption> selectedMediaOptionInMediaSelectionGroup(const Ref<OBMediaSelectionGroup>& group) const;

    // For the player that plays it.
    void attachToPlayer(OBPlayer* player);
    void detachFromPlayer(OBPlayer* player);
    OBPlaybackEngine* engine() const noexcept { return _engine.get(); }
    Ref<GFImage> latestFrame() const;

    static void obRegister(OBRegistry&);

private:
    explicit OBPlayerItem(Ref<OBURLAsset> asset) : _asset(std::move(asset)) {}
    void startEngine();
    void engineReady(const OBMediaProbeResult& result);
    void engineFailed(Ref<OBError> error);
    void engineBuffering(bool empty, bool likelyToKeepUp);
    void engineLoaded(double end);
    void engineEnded();
    void setStatus(OBPlayerItemStatus status);
    template <class T> void change(std::string_view key, T& field, T value);
    void runSeek(double target, bool accurate, SeekCompletion completion, uint64_t number);

    Ref<OBURLAsset> _asset;
    Ref<OBPlaybackEngine> _engine;
    Weak<OBPlayer> _player;
    OBPlayerItemStatus _status = OBPlayerItemStatusUnknown;
    Ref<OBError> _error;
    std::vector<OBMediaTimeRange> _loaded;
    bool _bufferEmpty = true, _likelyToKeepUp = false, _bufferFull = false;
    double _duration = 0;
    Ref<OBAudioMix> _audioMix;
    std::map<const OBMediaSelectionGroup*, Ref<OBMediaSelectionOption>> _selected;
    struct Seek {
        double target = 0;
        bool accurate = true;
        SeekCompletion completion;
        uint64_t number = 0;
    };
    Seek _pendingSeek;          // waits for readiness
    bool _hasPendingSeek = false;
    uint64_t _seekNumber = 0;   // the latest seek asked for
    SeekCompletion _inFlight;   // the completion of the seek the engine runs
};
