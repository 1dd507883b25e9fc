#include "DVPeerlinkService.h"

#include "pairchatd/sync/DVPairchatLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/peerlink/PeerlinkDevice.h"
#include "platform/frameworks/peerlink/PeerlinkProtobuf.h"

#include <set>

OB_REGISTERS(DVPeerlinkService);

namespace {

std::string failureText(const Ref<OBError>& error) { return error ? error->localizedDescription() : std::string("unknown error"); }

}  // namespace

void DVPeerlinkService::init() {
    _classAService = PeerlinkService::makeWithService(std::string(DVPeerlinkClassAServiceIdentifier));
    _classCService = PeerlinkService::makeWithService(std::string(DVPeerlinkClassCServiceIdentifier));
    _queue = obDispatchQueueCreate(OBProcessInfo::processInfo()->processName() + " - Peerlink queue", OBDispatchQueueSerial);
}

bool DVPeerlinkService::sendProtobufData_type_service_fireAndForget_includeInactiveDevices(
    const OBData& data, uint64_t type, PeerlinkService* service, bool fireAndForget, bool includeInactiveDevices) {
    Ref<PeerlinkProtobuf> protobuf = PeerlinkProtobuf::makeWithProtobufData_type_isResponse(data, uint16_t(type & 0xFFFF), false);
    OBDictionary options;
    if (fireAndForget) options.set(std::string(PeerlinkSendMessageOptionFireAndForgetKey), OBValue(true));
    std::set<std::string> destinations;
    if (includeInactiveDevices) {
        for (const auto& device : service->devices()) destinations.insert(PeerlinkCopyIDForDevice(device.get()));
    } else {
        destinations.insert(std::string(PeerlinkDefaultPairedDevice));
    }
    for (const std::string& destination : destinations) {
        std::string identifier;
        Ref<OBError> error;
        if (!service->sendProtobuf_toDestinations_priority_options_identifier_error(protobuf.get(), {destination},
                                                                                    DVPeerlinkSendPriority, options,
                                                                                    &identifier, &error)) {
            DVPairchatLog::systemLogOnly(DVPairchatLogCategoryDaemon, "sendProtobufData failed - " + failureText(error));
            return false;
        }
    }
    return true;
}

bool DVPeerlinkService::sendFile_onService(const OBURL& file, PeerlinkService* service) {
    std::string identifier;
    Ref<OBError> error;
    bool sent = service->sendResourceAtURL_metadata_toDestinations_priority_options_identifier_error(
        file, OBDictionary(), {std::string(PeerlinkDefaultPairedDevice)}, DVPeerlinkSendPriority, OBDictionary(),
        &identifier, &error);
    if (!sent) DVPairchatLog::messagingLogOnly(DVPairchatLogCategoryChannel, "sendFile failed - " + failureText(error));
    return sent;
}

// It answers none of the delegate's optional callbacks.
void DVPeerlinkService::obRegister(OBRegistry& r) {
    r.def<DVPeerlinkService, OBObject>("DVPeerlinkService").adopts("PeerlinkServiceDelegate");
}
