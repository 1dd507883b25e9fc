#include "PemtoMessagesProtoFetchCurrentLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PemtoMessagesProtoFetchCurrentLocation);

// Reading and writing are the codec base's: every field passed over, none written.
void PemtoMessagesProtoFetchCurrentLocation::obRegister(OBRegistry& r) { r.def<PemtoMessagesProtoFetchCurrentLocation, OBProtoRecord>("PemtoMessagesProtoFetchCurrentLocation"); }
