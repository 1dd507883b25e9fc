#pragma once
// What a car head unit browses and plays: the app's data source answers the
// entries by index path (an empty path is the root), its delegate starts
// playback of an entry or prepares a queue. Updates between begin and end are
// announced once. The car's side comes from the control socket or tests.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/media/OBContentItem.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBIndexPath;
class OBPlayableContentManager;

inline constexpr std::string_view OBPlayableContentDidUpdateNotification = "OBPlayableContentDidUpdateNotification";

class OBPlayableContentDataSource {
public:
    virtual ~OBPlayableContentDataSource() = default;
    virtual int64_t numberOfChildItemsAtIndexPath(OBIndexPath* indexPath) = 0;
    virtual Ref<OBContentItem> contentItemAtIndexPath(OBIndexPath* indexPath) = 0;
    // Optional: "beginLoadingChildItemsAtIndexPath:completionHandler:", "childItemsDisplayPlaybackProgressAtIndexPath:".
    virtual void beginLoadingChildItemsAtIndexPath_completionHandler(OBIndexPath*, std::function<void(Ref<OBError>)> done) {
        done(nullptr);
    }
    virtual bool childItemsDisplayPlaybackProgressAtIndexPath(OBIndexPath*) { return false; }
};

class OBPlayableContentDelegate {
public:
    virtual ~OBPlayableContentDelegate() = default;
    // Optional: "playableContentManager:initiatePlaybackOfContentItemAtIndexPath:completionHandler:".
    virtual void playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(
        OBPlayableContentManager*, OBIndexPath*, std::function<void(Ref<OBError>)> done) {
        done(nullptr);
    }
    // Optional: "playableContentManager:initializePlaybackQueueWithCompletionHandler:".
    virtual void playableContentManager_initializePlaybackQueueWithCompletionHandler(OBPlayableContentManager*,
                                                                                   std::function<void(Ref<OBError>)> done) {
        done(nullptr);
    }
};

class OBPlayableContentManager : public OBObject {
public:
    static constexpr size_t MaximumDepth = 16;
    static constexpr int64_t MaximumChildren = 1000;  // a car lists no more of one container

    static OBPlayableContentManager* sharedContentManager();

    void setDataSource(OBObject* dataSource) { _dataSource.set(dataSource); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    void beginUpdates();
    void endUpdates();
    void reloadData();
    std::vector<std::string> nowPlayingIdentifiers() const;
    void setNowPlayingIdentifiers(std::vector<std::string> identifiers);

    // The car's side, on the main thread. The entries under a path, none when there is no data source
    // or the path leads nowhere.
    using Completion = std::function<void(Ref<OBError>)>;
    std::vector<Ref<OBContentItem>> browse(const std::vector<uint64_t>& path);
    // Starts the playable entry at the path; the delegate's error, or one when there is none to ask.
    void play(const std::vector<uint64_t>& path, Completion done);
    void preparePlaybackQueue(Completion done);

    static void obRegister(OBRegistry&);

private:
    OBPlayableContentManager() = default;
    void announce();
    static Ref<OBError> error(int64_t code, const std::string& what);

    OBWeakDelegate<OBPlayableContentDataSource> _dataSource;
    OBWeakDelegate<OBPlayableContentDelegate> _delegate;
    mutable std::mutex _lock;
    int _updates = 0;
    bool _changedDuringUpdates = false;
    std::vector<std::string> _nowPlaying;
};
