/*
 * Turns each of the daemon's requests into one call on the inherited send helpers. The two
 * protobuf messages are built as records and sent as bytes with a type number and a service, while
 * the archive goes out as a file. The answers of the helpers are dropped here, so a caller cannot
 * learn of a failed send.
 */
#include "DVCompanionPeerlinkService.h"

#include "pairchatd/sync/PemtoMessagesProtoRemoveDynamicDictionaries.h"
#include "pairchatd/sync/PemtoMessagesProtoSyncDeviceSalt.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DVCompanionPeerlinkService);

namespace {

constexpr uint64_t SyncDeviceSaltType = 0;
constexpr uint64_t RemoveDynamicDictionariesType = 3;

}  // namespace

void DVCompanionPeerlinkService::init() {
    DVPeerlinkService::init();
    // The base init has to come first, as the service and the queue used here are inherited from
    // it.
    classCService()->addDelegate_queue(this, queue());
}

// The callers ignore the answers: a lost message goes again at the next activity or paired sync.
void DVCompanionPeerlinkService::sendDeviceSalt(const OBData& salt) {
    Ref<PemtoMessagesProtoSyncDeviceSalt> record = PemtoMessagesProtoSyncDeviceSalt::make();
    record->setDeviceSalt(salt);
    sendProtobufData_type_service_fireAndForget_includeInactiveDevices(record->data(), SyncDeviceSaltType, classAService(),
                                                                       true, false);
}

void DVCompanionPeerlinkService::sendAnswerlyData(const OBURL& archive) { sendFile_onService(archive, classCService()); }

void DVCompanionPeerlinkService::requestDynamicDictionariesRemoval() {
    Ref<PemtoMessagesProtoRemoveDynamicDictionaries> record = PemtoMessagesProtoRemoveDynamicDictionaries::make();
    // The flags are the reverse of the salt's: not fire-and-forget, and inactive devices included.
    sendProtobufData_type_service_fireAndForget_includeInactiveDevices(record->data(), RemoveDynamicDictionariesType,
                                                                       classCService(), false, true);
}

void DVCompanionPeerlinkService::obRegister(OBRegistry& r) {
    r.def<DVCompanionPeerlinkService, DVPeerlinkService>("DVCompanionPeerlinkService");
}
