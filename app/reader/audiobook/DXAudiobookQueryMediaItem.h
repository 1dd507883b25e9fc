#pragma once
// All parts of one audiobook as one media item for the chaptered player: its
// chapters are the parts' chapters (or the whole parts) on one book timeline,
// and its position is the whole book's, kept per part in the media library.
// Position reads and writes go through one serial queue for the process, so a
// read sees every write queued before it.

#include "DXAudiobookChapterSegment.h"

#include "app/mediacore/media/VXMediaItem.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/media/OBMediaQuery.h"

#include <string>
#include <vector>

class UXImage;
class OBDispatchQueue;

inline constexpr std::string_view DXAudiobookFirstAppearanceDefaultsKey =
    "kDXDateOfFirstAppearanceOfNewAudiobookBookmarkAlgorithm";

class DXAudiobookQueryMediaItem : public OBObject, public VXMediaItem {
public:
    // "initWithMediaQuery:" (none allowed: an empty book): builds the segments at once.
    static Ref<DXAudiobookQueryMediaItem> makeWithMediaQuery(Ref<OBMediaQuery> query);

    const Ref<OBMediaQuery>& mediaQuery() const noexcept { return _mediaQuery; }
    // Fetched from the library at each call.
    std::vector<Ref<OBMediaItem>> mediaItems() const;
    Ref<OBMediaItem> representativeItem() const;
    std::string title() const override;
    std::string author() const override;
    Ref<UXImage> artwork() const override;
    Ref<OBURL> assetURL() const override { return nullptr; }
    std::optional<OBDictionary> nowPlayingInfo() const override { return std::nullopt; }
    double duration() const override { return _totalDuration; }
    void setDuration(double) override {}
    double availableDuration() const noexcept { return _totalDuration; }
    double representativeDuration() const;
    double currentTime() const override { return 0; }
    void setCurrentTime(double) override {}
    bool hasBeenPlayed() const;
    OBDictionary userInfo() const override;
    void setUserInfo(OBDictionary) override {}
    const std::vector<Ref<DXAudiobookChapterSegment>>& segments() const noexcept { return _segments; }
    std::vector<Ref<OBObject>> chapters() const override { return {_segments.begin(), _segments.end()}; }
    std::vector<Ref<OBObject>> timeChapters() const override { return chapters(); }
    std::vector<Ref<OBObject>> metadataChapters() const override { return {}; }
    // The first part's last-played date (the reference date when it was never played).
    OBDate dateLastOpened() const override;

    // The saved position in book time (seconds). Waits for the bookmark queue; from a block already on
    // that queue it reads there and then.
    double bookmarkTime() const override;
    // Queued on the bookmark queue; returns at once. A time that is not finite is refused; below 0 is 0.
    void setBookmarkTime(double seconds);
    // The first part whose file is none or the given URL played to its end.
    void playbackFinished(const OBURL* assetURL);

    // The one serial queue of every media item's position reads and writes.
    static OBDispatchQueue* bookmarkQueue();
    // When this process first kept positions per part, kept across launches in the user defaults.
    static OBDate firstAppearanceOfNewBookmarkAlgorithm();
    static void resetFirstAppearanceForTesting();

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit DXAudiobookQueryMediaItem(Ref<OBMediaQuery> query) : _mediaQuery(std::move(query)) {}
    void setupChapters();
    double readBookmarkTime() const;
    void writeBookmarkTime(double seconds) const;
    Ref<OBMediaQuery> _mediaQuery;
    double _totalDuration = 0;
    std::vector<Ref<DXAudiobookChapterSegment>> _segments;
};
