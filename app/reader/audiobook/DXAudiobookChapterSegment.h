#pragma once
// One stretch of an audiobook's timeline: a chapter of one part (or the whole
// part when it has none), placed in book time (media time, across all parts)
// and in the part's own file (asset time), both at the time scale 1000. The
// media player reads it by the media-chapter names ("VXMediaChapter").

#include "app/mediacore/media/VXMediaChapter.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaTime.h"
#include "platform/ui/UXImage.h"
#include "platform/core/OBURL.h"

#include <optional>
#include <string>

class OBURL;

class DXAudiobookChapterSegment : public OBObject, public VXMediaChapter {
public:
    static constexpr int32_t Timescale = 1000;

    // "initWithMediaItem:andMediaChapter:": none without a part. The chapter's times are outside data:
    // one not finite or negative counts as 0, and a chapter running past its part is cut at the part's end.
    static Ref<DXAudiobookChapterSegment> makeWithMediaItem_andMediaChapter(
        Ref<OBMediaItem> part, std::optional<OBMediaLibraryStore::Chapter> chapter);
    // What every segment of one part shares, found once for the part.
    struct PartFile {
        Ref<OBURL> url;
        bool hasAlternateArtwork = false;
        static PartFile of(const OBMediaItem& part);
    };
    static Ref<DXAudiobookChapterSegment> makeWithMediaItem_andMediaChapter(
        Ref<OBMediaItem> part, std::optional<OBMediaLibraryStore::Chapter> chapter, const PartFile& file);
    static Ref<DXAudiobookChapterSegment> makeWithMediaItem(Ref<OBMediaItem> part) {
        return makeWithMediaItem_andMediaChapter(std::move(part), std::nullopt);
    }
    // "_mediaItemURL:": the part's file only as the media layer resolves it (relative, no "..", under the
    // Media folders); none otherwise.
    static Ref<OBURL> mediaItemURL(const OBMediaItem* part);
    // "customChapterSegmentTitleWithIndex:mediaItem:mediaChapter:" (the index is not used).
    static std::string customChapterSegmentTitle(size_t index, const OBMediaItem* part,
                                                 const std::optional<OBMediaLibraryStore::Chapter>& chapter);
    // A media-library value as a time: not finite or negative counts as 0.
    static double sanitizedSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

    const Ref<OBMediaItem>& mediaItem() const noexcept { return _mediaItem; }
    const std::optional<OBMediaLibraryStore::Chapter>& mediaChapter() const noexcept { return _mediaChapter; }
    std::string title() const override { return _title; }
    std::string customTitle() const override { return _customTitle; }
    void setCustomTitle(std::string title) { _customTitle = std::move(title); }
    std::string bookTitle() const override { return _mediaItem->albumTitle(); }
    Ref<UXImage> artwork() const override { return nullptr; }
    OBMediaTimeRange mediaTimeRange() const override { return _mediaTimeRange; }
    OBMediaTimeRange assetTimeRange() const override { return _assetTimeRange; }
    Ref<OBURL> assetURL() const override { return _url; }
    Ref<OBURL> externalURL() const override { return nullptr; }
    bool hasUrl() const noexcept { return _url != nullptr; }
    uint64_t albumTrackNumber() const override;
    uint64_t albumTrackCount() const override;
    // 0 (a time chapter) without a chapter or for kinds 0 and 1, else 1.
    int32_t type() const override;
    // Kind 2 → 3, 3 → 2, 4 → 4, else 0.
    int32_t metadataType() const override;
    bool hasAlternateArtwork() const override { return _hasAlternateArtwork; }
    Ref<OBObject> artworkCatalogForTime(double seconds) const override;
    // The part's last-played date (the reference date when it was never played).
    OBDate dateLastOpened() const override;
    void setDateLastOpened(OBDate date) override;
    void incrementPlayCountForPlayingToEnd() override { _mediaItem->incrementPlayCountForPlayingToEnd(); }
    bool incrementPlayCountForStopTime(double seconds) override { return _mediaItem->incrementPlayCountForStopTime(seconds); }
    OBValue persistentID() const override { return OBValue(uint64_t(_mediaItem->persistentID())); }
    // Places the segment in book time when the time is past 0.
    void setChapterStartTime(double seconds);
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DXAudiobookChapterSegment(Ref<OBMediaItem> part, std::optional<OBMediaLibraryStore::Chapter> chapter, const PartFile& file);
    Ref<OBMediaItem> _mediaItem;
    std::optional<OBMediaLibraryStore::Chapter> _mediaChapter;
    std::string _title;
    Ref<OBURL> _url;
    OBMediaTimeRange _mediaTimeRange, _assetTimeRange;
    std::string _customTitle;
    bool _hasAlternateArtwork = false;
};
