/*
 * Lets a car's side walk and play the app's content through a weakly held data source and
 * delegate, and announces changes to whoever observes them. Browsing and playing turn a list of
 * indexes into an index path and ask the app directly, with nothing cached here. Changes go
 * through reloadData, which posts at once or, inside a begin/end pair, leaves a mark for the
 * outermost endUpdates to post. The lock covers the update state and the now-playing identifiers,
 * and is released before a notification goes out.
 */
#include "OBPlayableContentManager.h"

#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBPlayableContentManager);
OB_REGISTERS_FN(obRegisterPlayableContentProtocols);

void obRegisterPlayableContentProtocols(OBRegistry& r) {
    r.protocol("OBPlayableContentDataSource")
        .required<int64_t(OBIndexPath*)>("numberOfChildItemsAtIndexPath:")
        .required<Ref<OBContentItem>(OBIndexPath*)>("contentItemAtIndexPath:");
    r.protocol("OBPlayableContentDelegate");
}

OBPlayableContentManager* OBPlayableContentManager::sharedContentManager() {
    static OBPlayableContentManager* manager = adopt(new OBPlayableContentManager).leak();
    return manager;
}

Ref<OBError> OBPlayableContentManager::error(int64_t code, const std::string& what) {
    return OBError::make("OBPlayableContentErrorDomain", code, what);
}

void OBPlayableContentManager::announce() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(OBPlayableContentDidUpdateNotification, this);
}

void OBPlayableContentManager::beginUpdates() {
    std::lock_guard g(_lock);
    ++_updates;
}

void OBPlayableContentManager::endUpdates() {
    bool now = false;
    {
        std::lock_guard g(_lock);
        // An end without a begin is ignored, so the count never goes below zero.
        if (_updates == 0) return;
        // The mark is read and cleared only when the count reaches zero. After two begins, the
        // first end leaves 1 and keeps the mark; the second posts if anything changed.
        now = --_updates == 0 && std::exchange(_changedDuringUpdates, false);
    }
    if (now) announce();
}

void OBPlayableContentManager::reloadData() {
    {
        std::lock_guard g(_lock);
        if (_updates > 0) {
            _changedDuringUpdates = true;
            return;
        }
    }
    announce();
}

std::vector<std::string> OBPlayableContentManager::nowPlayingIdentifiers() const {
    std::lock_guard g(_lock);
    return _nowPlaying;
}

void OBPlayableContentManager::setNowPlayingIdentifiers(std::vector<std::string> identifiers) {
    {
        std::lock_guard g(_lock);
        _nowPlaying = std::move(identifiers);
    }
    // Goes through reloadData so that a change of identifiers inside an update is held back like
    // any other.
    reloadData();
}

std::vector<Ref<OBContentItem>> OBPlayableContentManager::browse(const std::vector<uint64_t>& path) {
    auto source = _dataSource.lock();
    // A path of 16 indexes is still asked for; one of 17 yields an empty list.
    if (!source || path.size() > MaximumDepth) return {};
    Ref<OBIndexPath> parent = OBIndexPath::indexPathWithIndexes(path);
    source->beginLoadingChildItemsAtIndexPath_completionHandler(parent.get(), [](Ref<OBError>) {});
    // A source that answers 5000 is asked for the first 1000 entries, and a zero or negative count
    // gives an empty list.
    const int64_t count = std::min(source->numberOfChildItemsAtIndexPath(parent.get()), MaximumChildren);
    std::vector<Ref<OBContentItem>> children;
    for (int64_t i = 0; i < count; ++i) {
        std::vector<uint64_t> child = path;
        child.push_back(uint64_t(i));
        // A null entry is skipped, so the list can be shorter than the count.
        if (Ref<OBContentItem> item = source->contentItemAtIndexPath(OBIndexPath::indexPathWithIndexes(child).get()))
            children.push_back(item);
    }
    return children;
}

void OBPlayableContentManager::play(const std::vector<uint64_t>& path, Completion done) {
    auto source = _dataSource.lock();
    auto delegate = _delegate.lock();
    // The empty path is the root, which can be browsed but not played.
    if (!source || !delegate || path.empty() || path.size() > MaximumDepth) {
        done(error(1, "nothing to play there"));
        return;
    }
    Ref<OBIndexPath> at = OBIndexPath::indexPathWithIndexes(path);
    Ref<OBContentItem> item = source->contentItemAtIndexPath(at.get());
    if (!item || !item->isPlayable) {
        done(error(2, "not a playable entry"));
        return;
    }
    // From here the delegate owns the completion; the branches above have each called it once and
    // returned.
    delegate->playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(this, at.get(), std::move(done));
}

void OBPlayableContentManager::preparePlaybackQueue(Completion done) {
    auto delegate = _delegate.lock();
    if (!delegate) {
        done(error(1, "no delegate"));
        return;
    }
    delegate->playableContentManager_initializePlaybackQueueWithCompletionHandler(this, std::move(done));
}

void OBPlayableContentManager::obRegister(OBRegistry& r) {
    r.def<OBPlayableContentManager, OBObject>("OBPlayableContentManager")
        .factory(nullptr)
        .classMethod("sharedContentManager", &OBPlayableContentManager::sharedContentManager)
        .exposed("beginUpdates", &OBPlayableContentManager::beginUpdates)
        .exposed("endUpdates", &OBPlayableContentManager::endUpdates)
        .exposed("reloadData", &OBPlayableContentManager::reloadData);
}
