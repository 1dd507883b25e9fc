/*
 * Presents the parts a media query finds as one audiobook with a single timeline. Chapters and the
 * total duration are computed once, in makeWithMediaQuery, while title, played state and bookmark
 * are read from the query's items at each call. A book position is kept only as per-part state:
 * writeBookmarkTime splits it over the parts and readBookmarkTime adds it up again, so the two
 * must stay in step. Both run on one shared queue, reached through setBookmarkTime, which does not
 * wait, and bookmarkTime, which does.
 */
#include "DXAudiobookQueryMediaItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBPlaybackPositionController.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

OB_REGISTERS(DXAudiobookQueryMediaItem);

namespace {

std::mutex firstAppearanceLock;
std::optional<OBDate> firstAppearance;

double partDuration(const OBMediaItem& part) { return DXAudiobookChapterSegment::sanitizedSeconds(part.playbackDuration()); }

// A stored bookmark past its part (or no number at all) counts as 0.
double partBookmark(const OBMediaItem& part) {
    // In a part of 600 seconds a bookmark of 700 gives 0, one of exactly 600 stays.
    const double bookmark = DXAudiobookChapterSegment::sanitizedSeconds(part.bookmarkTime());
    return bookmark > partDuration(part) ? 0 : bookmark;
}

void notePositionChanged(const OBMediaItem& part) {
    OBPlaybackPositionController::sharedPlaybackPositionController()
        ->noteChangedPlaybackPositionMetadataForTrackPersistentID_isCheckpoint(part.persistentID(), false);
}

// One part's listening state, in one write.
void writePart(const OBMediaItem& part, const OBDictionary& values) {
    // Without a store nothing is written, yet the position change is still noted.
    if (Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store())
        store->setItemValues(part.persistentID(), values, nullptr);
    notePositionChanged(part);
}

}  // namespace

Ref<DXAudiobookQueryMediaItem> DXAudiobookQueryMediaItem::makeWithMediaQuery(Ref<OBMediaQuery> query) {
    Ref<DXAudiobookQueryMediaItem> item = adopt(new DXAudiobookQueryMediaItem(std::move(query)));
    item->setupChapters();
    return item;
}

// Start times run through the whole book, not per part: a part with chapters of 200 and 400
// seconds followed by an unchaptered one of 300 gives starts 0, 200 and 600 and a total of 900.
void DXAudiobookQueryMediaItem::setupChapters() {
    if (!_mediaQuery) return;
    double t = 0;
    std::vector<Ref<DXAudiobookChapterSegment>> list;
    auto place = [&](Ref<DXAudiobookChapterSegment> segment, const Ref<OBMediaItem>& part,
                     const std::optional<OBMediaLibraryStore::Chapter>& chapter) {
        // A segment without a URL takes no time and gets no number.
        if (!segment || !segment->hasUrl()) return;
        segment->setCustomTitle(DXAudiobookChapterSegment::customChapterSegmentTitle(list.size() + 1, part.get(), chapter));
        segment->setChapterStartTime(t);
        t += segment->assetTimeRange().duration.seconds();
        // Segments of another type are left out of the list though their time has been counted, so
        // later starts stay in place. Titles number listed segments only, hence list.size() + 1
        // above. The move comes last as it empties segment.
        if (segment->type() == 0) list.push_back(std::move(segment));
    };
    for (const Ref<OBMediaItem>& part : _mediaQuery->items()) {
        const auto chapters = part->chaptersOfKind(OBMediaChapterKindTitle);
        const auto file = DXAudiobookChapterSegment::PartFile::of(*part);
        for (const auto& chapter : chapters)
            place(DXAudiobookChapterSegment::makeWithMediaItem_andMediaChapter(part, chapter, file), part, chapter);
        // A part without title chapters becomes one segment of its own.
        if (chapters.empty()) place(DXAudiobookChapterSegment::makeWithMediaItem_andMediaChapter(part, std::nullopt, file), part, std::nullopt);
    }
    _segments = std::move(list);
    _totalDuration = t;
}

std::vector<Ref<OBMediaItem>> DXAudiobookQueryMediaItem::mediaItems() const {
    return _mediaQuery ? _mediaQuery->items() : std::vector<Ref<OBMediaItem>>{};
}

// The first part stands for the whole book in title, author, artwork and last-opened date; null
// when the query is missing or finds nothing.
Ref<OBMediaItem> DXAudiobookQueryMediaItem::representativeItem() const {
    auto items = mediaItems();
    return items.empty() ? nullptr : items.front();
}

std::string DXAudiobookQueryMediaItem::title() const {
    Ref<OBMediaItem> item = representativeItem();
    if (!item) return {};
    return item->albumTitle().empty() ? item->title() : item->albumTitle();
}

std::string DXAudiobookQueryMediaItem::author() const {
    Ref<OBMediaItem> item = representativeItem();
    if (!item) return {};
    const std::string albumArtist = item->valueForProperty(OBMediaItemPropertyAlbumArtist).stringValue();
    return albumArtist.empty() ? item->valueForProperty(OBMediaItemPropertyArtist).stringValue() : albumArtist;
}

double DXAudiobookQueryMediaItem::representativeDuration() const {
    Ref<OBMediaItem> item = representativeItem();
    return item ? partDuration(*item) : 0;
}

bool DXAudiobookQueryMediaItem::hasBeenPlayed() const {
    const auto items = mediaItems();
    return std::any_of(items.begin(), items.end(), [](const Ref<OBMediaItem>& part) { return part->hasBeenPlayed(); });
}

OBDictionary DXAudiobookQueryMediaItem::userInfo() const { return {{"hasBeenPlayed", OBValue(hasBeenPlayed())}}; }

// A book with no parts gives the reference date itself, time 0.
OBDate DXAudiobookQueryMediaItem::dateLastOpened() const {
    Ref<OBMediaItem> item = representativeItem();
    return OBDate::withTimeIntervalSinceReferenceDate(item ? item->lastPlayedDate() : 0);
}

Ref<UXImage> DXAudiobookQueryMediaItem::artwork() const {
    Ref<OBMediaItem> item = representativeItem();
    Ref<OBMediaArtworkCatalog> catalog = item ? item->artworkCatalog() : nullptr;
    Ref<GFImage> image = catalog ? catalog->bestImageFromDisk() : nullptr;
    return image ? UXImage::imageWithGFImage(image) : nullptr;
}

OBDispatchQueue* DXAudiobookQueryMediaItem::bookmarkQueue() {
    // Created on first use, never released and shared by all items; bookmarkTime relies on this
    // when it compares the current queue by pointer.
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.Folians.audiobooks.bookmarks").leak();
    return queue;
}

// The first call ever fixes the date as now and stores it; later launches read it back. A stored
// value that is no date is overwritten.
OBDate DXAudiobookQueryMediaItem::firstAppearanceOfNewBookmarkAlgorithm() {
    std::lock_guard hold(firstAppearanceLock);
    if (firstAppearance) return *firstAppearance;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    const OBValue stored = defaults->objectForKey(DXAudiobookFirstAppearanceDefaultsKey);
    if (stored.isDate()) {
        firstAppearance = stored.date();
    } else {
        firstAppearance = OBDate::now();
        defaults->setObject(OBValue(*firstAppearance), DXAudiobookFirstAppearanceDefaultsKey);
    }
    return *firstAppearance;
}

// Drops only the copy in memory; the next call reads the defaults again.
void DXAudiobookQueryMediaItem::resetFirstAppearanceForTesting() {
    std::lock_guard hold(firstAppearanceLock);
    firstAppearance.reset();
}

// Waiting on the queue puts the read behind bookmark writes already queued, so it sees a position
// set just before.
double DXAudiobookQueryMediaItem::bookmarkTime() const {
    OBDispatchQueue* queue = bookmarkQueue();
    if (OBDispatchQueue::current() == queue) return readBookmarkTime();  // waiting would wait for itself
    double result = 0;
    obDispatchSync(queue, [&] { result = readBookmarkTime(); });
    return result;
}

double DXAudiobookQueryMediaItem::readBookmarkTime() const {
    const auto parts = mediaItems();
    if (parts.empty()) return 0;
    // A single part needs no search: its bookmark is the position, whatever its flags and dates
    // say.
    if (parts.size() < 2) return partBookmark(*parts.front());
    bool anyPlayed = false;
    double offset = 0, lastAccess = 0, atLastAccess = 0, atLastPlayed = 0;
    for (const Ref<OBMediaItem>& part : parts) {
        const double local = partBookmark(*part);
        const double accessed = part->dateAccessed();
        // Strictly later, so of equal dates the earliest part wins. writeBookmarkTime gives
        // several parts the same date, which is why the played flags and not the dates locate a
        // position it wrote.
        if (std::isfinite(accessed) && accessed > lastAccess) {
            lastAccess = accessed;
            atLastAccess = offset + local;
        }
        // No early exit: the last part flagged as played wins. With parts of 600 seconds, the
        // first two flagged and the second bookmarked at 100, the result is 600 + 100 = 700.
        if (part->hasBeenPlayed()) {
            anyPlayed = true;
            atLastPlayed = offset + local;
        }
        offset += partDuration(*part);
    }
    if (!anyPlayed && lastAccess == 0) return 0;
    // Listened to last before positions were kept per part: the part last accessed holds it.
    if (lastAccess > 0 && firstAppearanceOfNewBookmarkAlgorithm().timeIntervalSinceReferenceDate() > lastAccess)
        return atLastAccess;
    return atLastPlayed;
}

void DXAudiobookQueryMediaItem::setBookmarkTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    // The queued block holds this reference, so the item lives until the write is done.
    Ref<DXAudiobookQueryMediaItem> self(this);
    obDispatchAsync(bookmarkQueue(), [self, seconds] { self->writeBookmarkTime(std::max(0.0, seconds)); });
}

// With three parts of 600 seconds and t = 700 the first is marked played with bookmark 0, the
// second played at 100 and the third unplayed at 0. At exactly t = 600 the first keeps 600 and the
// second is flagged at 0, which reads back as 600 + 0. Parts beyond t must lose their flag, or
// readBookmarkTime would settle on one of them.
void DXAudiobookQueryMediaItem::writeBookmarkTime(double t) const {
    const double now = OBDate::now().timeIntervalSinceReferenceDate();
    double start = 0;
    for (const Ref<OBMediaItem>& part : mediaItems()) {
        const double end = start + partDuration(*part);
        if (t > end)
            writePart(*part, {{"dateAccessed", OBValue(now)}, {"hasBeenPlayed", OBValue(true)}, {"bookmarkTime", OBValue(int64_t(0))}});
        else if (start <= t)
            writePart(*part, {{"dateAccessed", OBValue(now)}, {"hasBeenPlayed", OBValue(true)}, {"bookmarkTime", OBValue(t - start)}});
        else
            writePart(*part, {{"hasBeenPlayed", OBValue(false)}, {"bookmarkTime", OBValue(int64_t(0))}});
        start = end;
    }
}

void DXAudiobookQueryMediaItem::playbackFinished(const OBURL* assetURL) {
    // One part at most is counted: the first whose URL text equals the given one, or that has no
    // URL. The return keeps parts that share a URL from being counted twice.
    for (const Ref<OBMediaItem>& part : mediaItems()) {
        Ref<OBURL> url = part->assetURL();
        if (url && !(assetURL && url->absoluteString() == assetURL->absoluteString())) continue;
        part->incrementPlayCountForPlayingToEnd();
        part->setHasBeenPlayed(true);
        notePositionChanged(*part);
        return;
    }
}

std::string DXAudiobookQueryMediaItem::description() const {
    // The chapters pointer is the address of the item's own vector, and the duration is cut to
    // whole seconds, 90.7 showing as 90.
    return obStringWithFormat("<%@: %p> [Title: %@] [URL: %@] [Duration: %d] [Chapters: %p Count: %d]",
                              std::string("DXAudiobookQueryMediaItem"), static_cast<const void*>(this), title(),
                              std::string("(null)"), int64_t(_totalDuration), static_cast<const void*>(&_segments),
                              int64_t(_segments.size()));
}

void DXAudiobookQueryMediaItem::obRegister(OBRegistry& r) {
    r.def<DXAudiobookQueryMediaItem, OBObject>("DXAudiobookQueryMediaItem")
        .factory(nullptr)
        .adopts("VXMediaItem")
        .exposed("title", &DXAudiobookQueryMediaItem::title)
        .exposed("author", &DXAudiobookQueryMediaItem::author)
        .exposed("artwork", &DXAudiobookQueryMediaItem::artwork)
        .exposed("assetURL", &DXAudiobookQueryMediaItem::assetURL)
        .exposed("nowPlayingInfo", &DXAudiobookQueryMediaItem::nowPlayingInfo)
        .exposed("bookmarkTime", &DXAudiobookQueryMediaItem::bookmarkTime)
        .exposed("duration", &DXAudiobookQueryMediaItem::duration)
        .exposed("setDuration:", &DXAudiobookQueryMediaItem::setDuration)
        .exposed("currentTime", &DXAudiobookQueryMediaItem::currentTime)
        .exposed("setCurrentTime:", &DXAudiobookQueryMediaItem::setCurrentTime)
        .exposed("userInfo", &DXAudiobookQueryMediaItem::userInfo)
        .exposed("setUserInfo:", &DXAudiobookQueryMediaItem::setUserInfo)
        .exposed("chapters", &DXAudiobookQueryMediaItem::chapters)
        .exposed("timeChapters", &DXAudiobookQueryMediaItem::timeChapters)
        .exposed("metadataChapters", &DXAudiobookQueryMediaItem::metadataChapters)
        .exposed("dateLastOpened", &DXAudiobookQueryMediaItem::dateLastOpened)
        .exposed("availableDuration", &DXAudiobookQueryMediaItem::availableDuration)
        .exposed("representativeDuration", &DXAudiobookQueryMediaItem::representativeDuration)
        .exposed("setBookmarkTime:", &DXAudiobookQueryMediaItem::setBookmarkTime)
        .exposed("hasBeenPlayed", &DXAudiobookQueryMediaItem::hasBeenPlayed)
        .exposed("representativeItem", &DXAudiobookQueryMediaItem::representativeItem);
}
