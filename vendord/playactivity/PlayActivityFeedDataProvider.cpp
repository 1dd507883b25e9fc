#include "vendord/playactivity/PlayActivityFeedDataProvider.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PlayActivityFeedDataProvider);

OBValue PlayActivityFeedDataProvider::decode(const OBData& data, Ref<OBError>* outError) {
    if (data.length() == 0) return OBValue(OBDictionary{});
    return DaemonProtocolDataProvider::decode(data, outError);
}

void PlayActivityFeedDataProvider::obRegister(OBRegistry& r) {
    r.def<PlayActivityFeedDataProvider, DaemonProtocolDataProvider>("PlayActivityFeedDataProvider");
}
