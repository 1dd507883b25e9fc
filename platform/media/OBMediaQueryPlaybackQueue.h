#pragma once
// A playback queue of media-library items that an accessory asks a process to play (the set-playback-queue
// command): a query over the items and, when named, the item to start with. Made from the command's
// identifiers, the items' persistent identifiers in decimal, "first=ID" naming the first item; identifiers
// that are not numbers or name no item of the library match nothing.

#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaQuery.h"

#include <optional>
#include <string>
#include <vector>

class OBMediaQueryPlaybackQueue : public OBObject {
public:
    static constexpr size_t MaximumIdentifiers = 1000;

    static Ref<OBMediaQueryPlaybackQueue> makeWithQuery_firstItem(Ref<OBMediaQuery> query, Ref<OBMediaItem> firstItem);
    // None when no identifier is a number.
    static Ref<OBMediaQueryPlaybackQueue> makeWithIdentifiers(const std::vector<std::string>& identifiers);

    const Ref<OBMediaQuery>& query() const noexcept { return _query; }
    // The item to start with: none when none was named, or the one named is not in the library.
    const Ref<OBMediaItem>& firstItem() const noexcept { return _firstItem; }
    // Whether a first item was named (found or not).
    bool namesFirstItem() const noexcept { return _namesFirstItem; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    OBMediaQueryPlaybackQueue() = default;
    Ref<OBMediaQuery> _query;
    Ref<OBMediaItem> _firstItem;
    bool _namesFirstItem = false;
};
