#pragma once
// An item the chaptered player plays (an audiobook, say): its own file, its
// chapters, where playing starts and what now-playing shows. The audiobook
// reader makes them; the player uses title, author, artwork, assetURL,
// nowPlayingInfo, bookmarkTime, duration and setDuration, chapters and
// timeChapters.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <vector>

class OBDate;
class OBURL;
class UXImage;

class VXMediaItem {
public:
    virtual ~VXMediaItem() = default;
    virtual std::string title() const = 0;
    virtual std::string author() const = 0;
    virtual Ref<UXImage> artwork() const = 0;
    virtual Ref<OBURL> assetURL() const = 0;
    // A complete now-playing dictionary, or none.
    virtual std::optional<OBDictionary> nowPlayingInfo() const = 0;
    virtual double bookmarkTime() const = 0;
    virtual double duration() const = 0;
    virtual void setDuration(double duration) = 0;
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double time) = 0;
    virtual OBDictionary userInfo() const = 0;
    virtual void setUserInfo(OBDictionary userInfo) = 0;
    // Every chapter, each an object adopting VXMediaChapter.
    virtual std::vector<Ref<OBObject>> chapters() const = 0;
    // The chapters that count as the item's chapters, in playing order.
    virtual std::vector<Ref<OBObject>> timeChapters() const = 0;
    virtual std::vector<Ref<OBObject>> metadataChapters() const = 0;
    virtual OBDate dateLastOpened() const = 0;
};
