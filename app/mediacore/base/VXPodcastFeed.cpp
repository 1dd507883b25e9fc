/*
 * Makes empty feeds and registers their class with the runtime.
 */
#include "app/mediacore/base/VXPodcastFeed.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXPodcastFeed);

Ref<VXPodcastFeed> VXPodcastFeed::make() {
    Ref<VXPodcastFeed> feed = adopt(new VXPodcastFeed());
    // Reserves room only: the list still starts empty and can grow past ten.
    feed->_items.reserve(10);
    return feed;
}

void VXPodcastFeed::obRegister(OBRegistry& r) {
    r.def<VXPodcastFeed, OBObject>("VXPodcastFeed")
        .property("preferredCategoryFound", &VXPodcastFeed::preferredCategoryFound, &VXPodcastFeed::setPreferredCategoryFound);
}
