#pragma once
// A car browse tree over the media library for programs without one of their
// own (vyn-media): the audiobook albums at the root, their parts under each;
// playing a part hands its file to the handler.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/media/OBPlayableContentManager.h"

#include <functional>

class OBURL;

class OBMediaLibraryContentSource : public OBObject, public OBPlayableContentDataSource, public OBPlayableContentDelegate {
public:
    using PlayHandler = std::function<void(const Ref<OBMediaItem>& item)>;
    static Ref<OBMediaLibraryContentSource> make(PlayHandler play);

    int64_t numberOfChildItemsAtIndexPath(OBIndexPath* indexPath) override;
    Ref<OBContentItem> contentItemAtIndexPath(OBIndexPath* indexPath) override;
    void playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(
        OBPlayableContentManager* manager, OBIndexPath* indexPath, std::function<void(Ref<OBError>)> done) override;

    static void obRegister(OBRegistry&);

private:
    explicit OBMediaLibraryContentSource(PlayHandler play) : _play(std::move(play)) {}
    std::vector<Ref<OBMediaItemCollection>> albums() const;
    Ref<OBMediaItem> itemAt(OBIndexPath* indexPath) const;
    PlayHandler _play;
};
