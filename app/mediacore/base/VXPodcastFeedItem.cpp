/*
 * Registers the feed item with the runtime and gives it properties for its numbers and flags. The
 * texts and the date are not among them; they are reached through the C++ accessors.
 */
#include "app/mediacore/base/VXPodcastFeedItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXPodcastFeedItem);

void VXPodcastFeedItem::obRegister(OBRegistry& r) {
    r.def<VXPodcastFeedItem, OBObject>("VXPodcastFeedItem")
        .property("byteSize", &VXPodcastFeedItem::byteSize, &VXPodcastFeedItem::setByteSize)
        .property("duration", &VXPodcastFeedItem::duration, &VXPodcastFeedItem::setDuration)
        .property("isExplicit", &VXPodcastFeedItem::isExplicit, &VXPodcastFeedItem::setIsExplicit)
        .property("trackNum", &VXPodcastFeedItem::trackNum, &VXPodcastFeedItem::setTrackNum)
        .property("preferredCategoryFound", &VXPodcastFeedItem::preferredCategoryFound,
                  &VXPodcastFeedItem::setPreferredCategoryFound);
}
