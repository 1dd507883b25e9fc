#include "PemtoMessagesProtoRemoveDynamicDictionaries.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PemtoMessagesProtoRemoveDynamicDictionaries);

Ref<PemtoMessagesProtoRemoveDynamicDictionaries> PemtoMessagesProtoRemoveDynamicDictionaries::make() { return adopt(new PemtoMessagesProtoRemoveDynamicDictionaries()); }

Ref<PemtoMessagesProtoRemoveDynamicDictionaries> PemtoMessagesProtoRemoveDynamicDictionaries::copy() const { return make(); }

bool PemtoMessagesProtoRemoveDynamicDictionaries::isEqual(const OBObject* other) const { return other && other->obClass() == obClass(); }

std::string PemtoMessagesProtoRemoveDynamicDictionaries::description() const { return OBObject::description() + " " + OBValue(OBDictionary()).description(); }

// Reading and writing are the base's: every field passed over, none written.
void PemtoMessagesProtoRemoveDynamicDictionaries::obRegister(OBRegistry& r) { r.def<PemtoMessagesProtoRemoveDynamicDictionaries, OBProtoRecord>("PemtoMessagesProtoRemoveDynamicDictionaries"); }
