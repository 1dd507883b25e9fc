// The restore of podcast episodes after a device restore ("p2-podcast-restore"):
// one episode a request, named by "id" (its store item identifier) or, without
// one, by "epguid" (its episode GUID, the item's
// "VSDownloadMetadataKeyPodcastEpisodeGUID"). The answer is the episode's item
// dictionary, or {"failureType", "customerMessage"}: 3701 for an episode the
// store does not have, else the failure the scenario scripts in "services"
// "podcastRestore" {"failures" {item id or GUID: failure type}}; "none" answers
// the item without its file (no failure type either).
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "tools/store-fixture/SFXStore.h"

namespace {

bool isEpisode(const SFXItem& item, uint64_t itemId, const std::string& guid) {
    if (itemId) return item.itemId == itemId;
    const OBValue& own = item.metadata[std::string(VSDownloadMetadataKeyPodcastEpisodeGUID)];
    return !guid.empty() && own.isString() && own.string() == guid;
}

OBDictionary episodeFailure(const std::string& failureType) {
    return {{"failureType", OBValue(failureType)},
            {"customerMessage", OBValue(failureType == "3701" ? "The episode is no longer available." : "The episode cannot be restored.")}};
}

}  // namespace

OBTestHTTPResponse SFXStore::podcastRestore(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount*) {
    uint64_t itemId = p["id"].isNull() ? 0 : p["id"].unsignedLongLongValue();
    std::string guid = itemId ? std::string() : p["epguid"].stringValue();
    const SFXItem* episode = nullptr;
    for (const SFXItem& item : _scenario->items)
        if (isEpisode(item, itemId, guid)) episode = &item;
    if (!episode) return propertyListAnswer(OBValue(episodeFailure("3701")));
    const OBValue& failures = _scenario->services["podcastRestore"]["failures"];
    std::string failure = failures[std::to_string(episode->itemId)].stringValue();
    if (failure.empty()) failure = failures[guid].stringValue();
    OBDictionary answer = itemDictionary(*episode, "");
    if (failure == "none") {
        answer.erase(VSDownloadMetadataKeyAssets);
        return propertyListAnswer(OBValue(std::move(answer)));
    }
    if (!failure.empty()) return propertyListAnswer(OBValue(episodeFailure(failure)));
    return propertyListAnswer(OBValue(std::move(answer)));
}
