#include "PemtoMessagesProtoRemoveDynamicDictionaries.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PemtoMessagesProtoRemoveDynamicDictionaries);

// Reading and writing are the codec base's: every field passed over, none written.
void PemtoMessagesProtoRemoveDynamicDictionaries::obRegister(OBRegistry& r) { r.def<PemtoMessagesProtoRemoveDynamicDictionaries, OBProtoRecord>("PemtoMessagesProtoRemoveDynamicDictionaries"); }
