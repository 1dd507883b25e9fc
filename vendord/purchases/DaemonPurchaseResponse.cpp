#include "vendord/purchases/DaemonPurchaseResponse.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

OB_REGISTERS(DaemonPurchaseResponse);

DaemonPurchaseResponse::~DaemonPurchaseResponse() = default;

void DaemonPurchaseResponse::setDecodedResponse(Ref<StoreDownloadQueueResponse> response) { _decodedResponse = std::move(response); }

void DaemonPurchaseResponse::obRegister(OBRegistry& r) {
    r.def<DaemonPurchaseResponse, VSPurchaseResponse>("DaemonPurchaseResponse");
}
