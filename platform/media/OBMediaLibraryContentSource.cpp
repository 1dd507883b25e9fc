/*
 * Turns index paths of one or two steps into audiobook albums and their parts. Each call runs the
 * audiobooks query again, so a path is resolved against the library as it is at that moment, and
 * positions past the end are answered with 0 or null. Playing resolves the path the same way and
 * passes the item to the play handler.
 */
#include "OBMediaLibraryContentSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(OBMediaLibraryContentSource);

Ref<OBMediaLibraryContentSource> OBMediaLibraryContentSource::make(PlayHandler play) {
    return adopt(new OBMediaLibraryContentSource(std::move(play)));
}

std::vector<Ref<OBMediaItemCollection>> OBMediaLibraryContentSource::albums() const {
    return OBMediaQuery::audiobooksQuery()->collections();
}

int64_t OBMediaLibraryContentSource::numberOfChildItemsAtIndexPath(OBIndexPath* indexPath) {
    const auto all = albums();
    if (indexPath->length() == 0) return int64_t(all.size());
    // A part has no children, so paths of two or more steps answer 0, as does an album position
    // that is out of range.
    if (indexPath->length() == 1 && indexPath->indexAtPosition(0) < all.size())
        return int64_t(all[indexPath->indexAtPosition(0)]->items().size());
    return 0;
}

// Only a path of exactly two steps names a part: {1, 0} is the first part of the second album.
Ref<OBMediaItem> OBMediaLibraryContentSource::itemAt(OBIndexPath* indexPath) const {
    const auto all = albums();
    if (indexPath->length() != 2 || indexPath->indexAtPosition(0) >= all.size()) return nullptr;
    const auto& items = all[indexPath->indexAtPosition(0)]->items();
    return indexPath->indexAtPosition(1) < items.size() ? items[indexPath->indexAtPosition(1)] : nullptr;
}

Ref<OBContentItem> OBMediaLibraryContentSource::contentItemAtIndexPath(OBIndexPath* indexPath) {
    const auto all = albums();
    // An album takes its title and identifier from its representative item. The prefixes "album-"
    // and "pid-" keep the two kinds of identifier apart even if their numbers are equal.
    if (indexPath->length() == 1 && indexPath->indexAtPosition(0) < all.size()) {
        Ref<OBMediaItem> first = all[indexPath->indexAtPosition(0)]->representativeItem();
        Ref<OBContentItem> album = OBContentItem::initWithIdentifier("album-" + std::to_string(first->albumPersistentID()));
        album->title = first->albumTitle();
        album->isContainer = true;
        return album;
    }
    Ref<OBMediaItem> item = itemAt(indexPath);
    if (!item) return nullptr;
    Ref<OBContentItem> part = OBContentItem::initWithIdentifier("pid-" + std::to_string(item->persistentID()));
    part->title = item->title();
    part->subtitle = item->albumTitle();
    part->isPlayable = true;
    // A bookmark at 90 s in a part of 360 s gives 0.25; a part without a duration gives 0 instead
    // of a division by zero.
    part->playbackProgress = item->playbackDuration() > 0 ? float(item->bookmarkTime() / item->playbackDuration()) : 0;
    return part;
}

void OBMediaLibraryContentSource::playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(
    OBPlayableContentManager*, OBIndexPath* indexPath, std::function<void(Ref<OBError>)> done) {
    Ref<OBMediaItem> item = itemAt(indexPath);
    if (!item || !item->assetURL()) {
        done(OBError::make("OBPlayableContentErrorDomain", 3, "the part is not on this device"));
        return;
    }
    // Success is reported once the handler has returned, also when no handler was given.
    if (_play) _play(item);
    done(nullptr);
}

void OBMediaLibraryContentSource::obRegister(OBRegistry& r) {
    r.def<OBMediaLibraryContentSource, OBObject>("OBMediaLibraryContentSource")
        .factory(nullptr)
        .adopts("OBPlayableContentDataSource")
        .adopts("OBPlayableContentDelegate")
        .exposed("numberOfChildItemsAtIndexPath:", &OBMediaLibraryContentSource::numberOfChildItemsAtIndexPath)
        .exposed("contentItemAtIndexPath:", &OBMediaLibraryContentSource::contentItemAtIndexPath);
}
