#pragma once
// The network request queue's import message (67): a store client's item
// metadata becomes a track of the media library without a file. Added to
// `NetworkRequestQueue`, which claims it when this library is part of the program.

#include "platform/core/OBValue.h"

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;

struct NetworkRequestQueueAudetLibrary {
    // The largest rental artwork read from its address.
    static constexpr size_t MaximumArtworkBytes = size_t(16) << 20;

    // {"downloadMetadata": the item's store metadata} or {"purchaseResponse": {"items": [metadata…]},
    // "purchase": {"VSDownloadPropertyStoreItemIdentifier": id}}; answers the reply
    // {"0": 1011, "1": success, "2": error}.
    static void importDownloadToAudetLibraryWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    // The request's metadata, or that of its purchase in the purchase response; none when it has neither.
    static OBValue metadataOfRequest(const OBValue& request);

    static void obRegister(OBRegistry&);
};
