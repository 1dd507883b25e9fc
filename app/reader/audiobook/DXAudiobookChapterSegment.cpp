/*
 * Turns a media-library part and an optional chapter into a segment with a title, a file URL and
 * two time ranges. The factories refuse a null part, so the other methods use the item without
 * checking it. Construction cleans and clips the times once; the asset range then stays fixed,
 * while the media range starts as its copy and is moved when the caller places the segment in the
 * book. Track numbers, dates and play counts are not stored here but read from or written to the
 * media item at each call.
 */
#include "DXAudiobookChapterSegment.h"

#include "OBMediaLibraryChapter+UTF8.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXAudiobookChapterSegment);

namespace {

// Cuts toward zero to whole milliseconds: 1.0005 s becomes 1000 and 2.0009 s becomes 2000. Placing
// a segment in book time rounds instead.
OBMediaTime truncatedTime(double seconds) {
    return OBMediaTime::make(int64_t(seconds * DXAudiobookChapterSegment::Timescale), DXAudiobookChapterSegment::Timescale);
}

// Takes an unsigned char because isspace is undefined for negative values, which bytes of UTF-8
// text can be where char is signed.
bool isTrimmed(unsigned char c) { return std::isspace(c) || c == ',' || c == '-'; }

// Strips separators from both ends and leaves inner ones: " - Part One", left after the album
// "Book", becomes "Part One". The result is a copy, so it may outlive the viewed string.
std::string trimmed(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Compares bytes, so case matters. An empty prefix matches every string, and a string shorter than
// the prefix never matches.
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// With the fallback format, "Part 1" and "Opening" give "Part 1: Opening".
std::string partAndChapterTitle(const std::string& part, const std::string& chapter) {
    // Looked up once: a book makes one title per chapter.
    static const std::string format = [] {
        OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXAudiobookChapterSegment>());
        return bundle ? bundle->localizedStringForKey("Audiobook_Segment_Part_And_Chapter", "%@: %@", "") : std::string("%@: %@");
    }();
    return obStringWithFormat(format, part, chapter);
}

}  // namespace

DXAudiobookChapterSegment::PartFile DXAudiobookChapterSegment::PartFile::of(const OBMediaItem& part) {
    return {mediaItemURL(&part), !part.chaptersOfKind(OBMediaChapterKindArtwork).empty()};
}

// Needs a part that is not null. The item is read through the member, since the parameter has been
// moved from by the time the body runs.
DXAudiobookChapterSegment::DXAudiobookChapterSegment(Ref<OBMediaItem> part, std::optional<OBMediaLibraryStore::Chapter> chapter,
                                                     const PartFile& file)
    : _mediaItem(std::move(part)), _mediaChapter(std::move(chapter)), _url(file.url), _hasAlternateArtwork(file.hasAlternateArtwork) {
    double start = 0, duration = sanitizedSeconds(_mediaItem->playbackDuration());
    if (_mediaChapter) {
        // Chapters of other kinds keep an empty title, and so does a title chapter whose text
        // cannot be read as UTF-8.
        if (_mediaChapter->kind == OBMediaChapterKindTitle) _title = DXUTF8Title(*_mediaChapter).value_or("");
        start = sanitizedSeconds(_mediaChapter->start);
        const double chapterDuration = sanitizedSeconds(_mediaChapter->duration);
        // A part of no known length cuts nothing.
        if (duration > 0) {
            // The start is clipped first so that the length left cannot be negative. In a part of
            // 600 s, a chapter at 500 lasting 200 keeps 100, and one at 700 becomes an empty
            // segment at 600.
            start = std::min(start, duration);
            duration = std::min(chapterDuration, duration - start);
        } else {
            duration = chapterDuration;
        }
    } else {
        _title = _mediaItem->title();
    }
    // Until a start time is set, book time equals the time within the part's file.
    _assetTimeRange = _mediaTimeRange = {truncatedTime(start), truncatedTime(duration)};
}

Ref<DXAudiobookChapterSegment> DXAudiobookChapterSegment::makeWithMediaItem_andMediaChapter(
    Ref<OBMediaItem> part, std::optional<OBMediaLibraryStore::Chapter> chapter) {
    // Checked here as well as in the overload below, because the file lookup dereferences the
    // part. That lookup also has to come before the part is moved away.
    if (!part) return nullptr;
    const PartFile file = PartFile::of(*part);
    return makeWithMediaItem_andMediaChapter(std::move(part), std::move(chapter), file);
}

// For callers making many segments of one part: they look the file up once and pass it to each.
Ref<DXAudiobookChapterSegment> DXAudiobookChapterSegment::makeWithMediaItem_andMediaChapter(
    Ref<OBMediaItem> part, std::optional<OBMediaLibraryStore::Chapter> chapter, const PartFile& file) {
    if (!part) return nullptr;
    return adopt(new DXAudiobookChapterSegment(std::move(part), std::move(chapter), file));
}

// The asset URL and the file path are one resolution here: the store's, which refuses locations that leave
// the Media folders.
Ref<OBURL> DXAudiobookChapterSegment::mediaItemURL(const OBMediaItem* part) { return part ? part->assetURL() : nullptr; }

// Drops the album name from the front of both titles and joins what is left. For the album "Book",
// part "Book - Part 1" with chapter "Book - Opening" gives "Part 1: Opening", and with a chapter
// named just "Book" gives "Part 1". When either title does not begin with the album, or nothing is
// left of them, the full titles below are used.
std::string DXAudiobookChapterSegment::customChapterSegmentTitle(size_t, const OBMediaItem* part,
                                                                 const std::optional<OBMediaLibraryStore::Chapter>& chapter) {
    const std::string album = part ? part->albumTitle() : std::string();
    const std::optional<std::string> chapterTitle = chapter ? DXUTF8Title(*chapter) : std::nullopt;
    if (part && beginsWith(part->title(), album)) {
        const std::string p = trimmed(std::string_view(part->title()).substr(album.size()));
        if (!chapter) {
            if (!p.empty()) return p;
        } else if (chapterTitle && beginsWith(*chapterTitle, album)) {
            const std::string c = trimmed(std::string_view(*chapterTitle).substr(album.size()));
            if (!p.empty() && !c.empty()) return partAndChapterTitle(p, c);
            if (!c.empty()) return c;
            if (!p.empty()) return p;
        }
    }
    // Reached with the titles untrimmed: the chapter "Prologue" stays whole, and a part named
    // "Book, " keeps its comma. A chapter whose title cannot be read falls back to the part's
    // title.
    if (chapter && chapterTitle) return *chapterTitle;
    if (part) return part->title();
    // Without a part the album is empty too, so this returns an empty string.
    return album;
}

// Clamped before the cast, since a negative number would turn into a huge unsigned one.
uint64_t DXAudiobookChapterSegment::albumTrackNumber() const {
    return uint64_t(std::max<int64_t>(0, _mediaItem->valueForProperty(OBMediaItemPropertyAlbumTrackNumber).longLongValue()));
}

uint64_t DXAudiobookChapterSegment::albumTrackCount() const {
    return uint64_t(std::max<int64_t>(0, _mediaItem->valueForProperty(OBMediaItemPropertyAlbumTrackCount).longLongValue()));
}

int32_t DXAudiobookChapterSegment::type() const {
    return !_mediaChapter || _mediaChapter->kind == 0 || _mediaChapter->kind == OBMediaChapterKindTitle ? 0 : 1;
}

// Unlisted kinds give 0 even where the type is 1, as kind 9 does.
int32_t DXAudiobookChapterSegment::metadataType() const {
    if (!_mediaChapter) return 0;
    switch (_mediaChapter->kind) {
    case OBMediaChapterKindArtwork: return 3;
    case OBMediaChapterKindURL: return 2;
    case OBMediaChapterKindDescription: return 4;
    default: return 0;
    }
}

// The item is asked only when the part has artwork chapters; otherwise the result is null.
Ref<OBObject> DXAudiobookChapterSegment::artworkCatalogForTime(double seconds) const {
    return _hasAlternateArtwork ? Ref<OBObject>(_mediaItem->artworkCatalogForTime(seconds)) : nullptr;
}

OBDate DXAudiobookChapterSegment::dateLastOpened() const {
    return OBDate::withTimeIntervalSinceReferenceDate(_mediaItem->lastPlayedDate());
}

// Written to the media item, so other segments holding the same item report the new date too.
void DXAudiobookChapterSegment::setDateLastOpened(OBDate date) { _mediaItem->setLastPlayedDate(date); }

void DXAudiobookChapterSegment::setChapterStartTime(double seconds) {
    // The negated comparison also catches NaN. A refused time, 0 included, leaves the range as it
    // was, so a segment not yet placed keeps its asset start.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    // Rounds to the nearest millisecond: 12.3456 s becomes 12346, where truncation would give
    // 12345.
    const auto value = int64_t(std::llround(seconds * Timescale));
    _mediaTimeRange = {OBMediaTime::make(value, Timescale), _assetTimeRange.duration};
}

std::string DXAudiobookChapterSegment::description() const {
    return obStringWithFormat("<%@: %p> [Title: %@] [URL: %@] [Media Time: %.1f, %.1f] [Asset Time: %.1f, %.1f] [Track %lu of %lu]",
                              std::string("DXAudiobookChapterSegment"), static_cast<const void*>(this), _title,
                              _url ? _url->absoluteString() : std::string("(null)"), _mediaTimeRange.start.seconds(),
                              _mediaTimeRange.duration.seconds(), _assetTimeRange.start.seconds(),
                              _assetTimeRange.duration.seconds(), (unsigned long)albumTrackNumber(), (unsigned long)albumTrackCount());
}

// The selector strings are what callers by name depend on, so renaming a C++ method must leave
// them alone.
void DXAudiobookChapterSegment::obRegister(OBRegistry& r) {
    r.def<DXAudiobookChapterSegment, OBObject>("DXAudiobookChapterSegment")
        .factory(nullptr)
        .adopts("VXMediaChapter")
        .exposed("artworkCatalogForTime:", &DXAudiobookChapterSegment::artworkCatalogForTime)
        .exposed("incrementPlayCountForPlayingToEnd", &DXAudiobookChapterSegment::incrementPlayCountForPlayingToEnd)
        .exposed("incrementPlayCountForStopTime:", &DXAudiobookChapterSegment::incrementPlayCountForStopTime)
        .exposed("title", &DXAudiobookChapterSegment::title)
        .exposed("customTitle", &DXAudiobookChapterSegment::customTitle)
        .exposed("bookTitle", &DXAudiobookChapterSegment::bookTitle)
        .exposed("artwork", &DXAudiobookChapterSegment::artwork)
        .exposed("mediaTimeRange", &DXAudiobookChapterSegment::mediaTimeRange)
        .exposed("assetTimeRange", &DXAudiobookChapterSegment::assetTimeRange)
        .exposed("assetURL", &DXAudiobookChapterSegment::assetURL)
        .exposed("externalURL", &DXAudiobookChapterSegment::externalURL)
        .exposed("type", &DXAudiobookChapterSegment::type)
        .exposed("metadataType", &DXAudiobookChapterSegment::metadataType)
        .exposed("hasAlternateArtwork", &DXAudiobookChapterSegment::hasAlternateArtwork)
        .exposed("dateLastOpened", &DXAudiobookChapterSegment::dateLastOpened)
        .exposed("setDateLastOpened:", &DXAudiobookChapterSegment::setDateLastOpened)
        .exposed("persistentID", &DXAudiobookChapterSegment::persistentID)
        .exposed("albumTrackNumber", &DXAudiobookChapterSegment::albumTrackNumber)
        .exposed("albumTrackCount", &DXAudiobookChapterSegment::albumTrackCount)
        .exposed("setChapterStartTime:", &DXAudiobookChapterSegment::setChapterStartTime)
        .exposed("hasUrl", &DXAudiobookChapterSegment::hasUrl);
}
