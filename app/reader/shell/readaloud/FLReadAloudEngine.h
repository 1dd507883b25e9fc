#pragma once
// Reads a book's media overlays aloud for its reader: the items of the pages shown are played in order on
// a player of their own, each clip from its begin to its end, the element being read highlighted in the
// content controllers that answer, and at the end of the pages the page hint is given and, with
// "ReadAloudAutoTurn", the page turned after a moment, reading going on there. The screen is kept awake
// only while a clip plays. The items, their clips and the timing are plain values; the runtime is met only
// at the player's delegate messages and the reader's hooks. Main thread only.

#include "app/mediacore/media/VXAVPlayer.h"
#include "app/mediacore/media/VXAVPlayerDelegate.h"
#include "app/reader/shell/readaloud/FLReadAloudHost.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTimer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class FLReadAloudEngine : public OBObject, public VXAVPlayerDelegate {
public:
    // The hint stays up this long before an automatic turn.
    static constexpr double kPageTurnDelay = 1.0;
    static constexpr std::string_view kAutoTurnKey = "ReadAloudAutoTurn";

    static Ref<FLReadAloudEngine> make(FLReadAloudHost* host);
    ~FLReadAloudEngine() override;

    // Reading, paused or not.
    bool isReading() const noexcept { return _phase != Phase::Off; }
    bool isPaused() const noexcept { return _phase == Phase::Paused; }
    // A clip is playing (not paused, not between pages).
    bool isPlayingClip() const noexcept { return _phase == Phase::Playing; }
    // Reads the pages shown from the reader's start index.
    void start();
    // Reads the pages shown from this element's entry; NO (and nothing changes) when it is not on them.
    bool startAtElement(OBObject* element);
    // Stops, clears the highlight and takes the reading marks off the pages shown.
    void stop();
    // Pauses the clip, clears its highlight and cancels what was queued (the next item, the next page).
    void pause();
    // Goes on where the pause left off.
    void resume();
    // The pages shown changed: reading waiting at the end of the pages goes on with the new ones.
    void pagesDidChange();
    // A content controller became ready: while reading, its page gets the reading marks.
    void contentViewReady(FLContentViewController* controller);
    // The next start loads every clip's audio again.
    void forgetAudio();
    // The reader goes away: everything stops without a word to it.
    void detach();

    // The document ordinal (a picture book's page offset) of the item being read, paused or not; none
    // while no item is being read.
    std::optional<int64_t> ordinalBeingRead() const;

    // What tests look at.
    VXAVPlayer* player() const noexcept { return _player.get(); }
    bool hasQueuedItem() const noexcept { return _queuedItem != nullptr; }
    bool hasQueuedTurn() const noexcept { return _queuedTurn != nullptr; }
    bool holdsIdleTimer() const noexcept { return _holdingIdleTimer; }

    // The player's delegate messages. A pause or a restart from outside (an interruption of the audio
    // session, a route change) is followed as if the reader had asked for it.
    void playerStateChanged(VXAVPlayer* player) override;
    // A clip that begins past its audio's end is skipped once the audio's length is known.
    void playerDurationAvailable(VXAVPlayer* player) override;
    void playerCurrentItemEnded(VXAVPlayer* player) override;
    void playerErrorDidOccur_error(VXAVPlayer* player, OBError* error) override;

    static void obRegister(OBRegistry&);

private:
    enum class Phase { Off, Playing, Paused, Waiting };
    struct Item {
        Ref<OBObject> element;
        int64_t ordinal = -1;
        Ref<OBURL> audio;  // none: the item is skipped
        double begin = 0;
        double end = 0;
    };

    FLReadAloudEngine() = default;
    std::vector<Item> itemsOnPages(OBRange pages);
    // Audio found once per href and start: a page's clips mostly share one file.
    using AudioCache = std::unordered_map<std::string, Ref<OBURL>>;
    Item itemOfEntry(const OBValue& entry, const std::string& folder, AudioCache& audio);
    // Starts at `element`'s entry, else at the reader's start index.
    bool startReading(OBObject* element);
    void playItem(size_t index);
    void clipFinished();
    void pagesDone();
    void queueTurn();
    void turnPage();
    void setHighlighted(bool on);
    void runPageHooks(bool reading, const std::vector<Ref<FLContentViewController>>& controllers);
    std::vector<int64_t> ordinalsShown() const;
    void holdIdleTimer(bool hold);
    void cancelQueued();
    void stopPlayer();
    void showPlayingClip();
    void pauseReading(bool pausePlayer);
    bool skipIfPastTheAudio();
    VXAVPlayer* ensurePlayer();

    FLReadAloudHost* _host = nullptr;
    Ref<VXAVPlayer> _player;
    std::vector<Item> _items;
    OBRange _pages{0, 0};
    size_t _index = 0;
    std::optional<int64_t> _lastOrdinal;  // the page of the item read before
    std::optional<size_t> _highlighted;
    Phase _phase = Phase::Off;
    Phase _pausedIn = Phase::Off;
    bool _betweenItems = false;
    bool _pausedByReader = false;
    bool _holdingIdleTimer = false;
    Ref<OBTimer> _queuedItem;
    Ref<OBTimer> _queuedTurn;
};
