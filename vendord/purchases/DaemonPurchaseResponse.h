#pragma once
// The daemon's answer to one bought purchase: the client's response record
// plus the store download queue response read from the buy's answer (what the
// purchase queue turns into downloads) and the request's times, in seconds
// since 1970.

#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include <optional>

class DaemonPurchaseResponse : public VSPurchaseResponse {
public:
    static Ref<DaemonPurchaseResponse> make() { return adopt(new DaemonPurchaseResponse()); }
    ~DaemonPurchaseResponse() override;

    StoreDownloadQueueResponse* decodedResponse() const noexcept { return _decodedResponse.get(); }
    void setDecodedResponse(Ref<StoreDownloadQueueResponse> response);
    std::optional<double> requestStartTime, responseStartTime, responseEndTime;
    // False only when nothing that could buy left the daemon (the buy failed before its request): losing
    // this result cannot make the purchase bought twice.
    bool mayHaveReachedStore = true;

    static void obRegister(OBRegistry&);

private:
    DaemonPurchaseResponse() = default;
    Ref<StoreDownloadQueueResponse> _decodedResponse;
};
