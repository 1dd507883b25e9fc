#pragma once
// A chapter of a VXMediaItem: its place on the item's media time line and in
// its own file. Type 0 marks a time chapter (one of the item's timeChapters);
// chapters of other types only announce themselves when playing reaches them.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaTime.h"

#include <cstdint>
#include <string>

class OBDate;
class OBURL;
class UXImage;

class VXMediaChapter {
public:
    virtual ~VXMediaChapter() = default;
    virtual Ref<OBObject> artworkCatalogForTime(double time) const = 0;
    virtual void incrementPlayCountForPlayingToEnd() = 0;
    virtual bool incrementPlayCountForStopTime(double time) = 0;
    virtual std::string title() const = 0;
    virtual std::string customTitle() const = 0;
    virtual std::string bookTitle() const = 0;
    virtual Ref<UXImage> artwork() const = 0;
    virtual OBMediaTimeRange mediaTimeRange() const = 0;
    virtual OBMediaTimeRange assetTimeRange() const = 0;
    // Its file; none means the item's own.
    virtual Ref<OBURL> assetURL() const = 0;
    virtual Ref<OBURL> externalURL() const = 0;
    virtual int32_t type() const = 0;
    virtual int32_t metadataType() const = 0;
    virtual bool hasAlternateArtwork() const = 0;
    virtual OBDate dateLastOpened() const = 0;
    virtual void setDateLastOpened(OBDate date) = 0;
    // None (null) when the chapter has no persistent identifier.
    virtual OBValue persistentID() const = 0;
    virtual uint64_t albumTrackNumber() const = 0;
    virtual uint64_t albumTrackCount() const = 0;
};
