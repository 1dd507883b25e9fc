#include "PemtoMessagesProtoFetchCurrentLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PemtoMessagesProtoFetchCurrentLocation);

Ref<PemtoMessagesProtoFetchCurrentLocation> PemtoMessagesProtoFetchCurrentLocation::make() { return adopt(new PemtoMessagesProtoFetchCurrentLocation()); }

Ref<PemtoMessagesProtoFetchCurrentLocation> PemtoMessagesProtoFetchCurrentLocation::copy() const { return make(); }

bool PemtoMessagesProtoFetchCurrentLocation::isEqual(const OBObject* other) const { return other && other->obClass() == obClass(); }

std::string PemtoMessagesProtoFetchCurrentLocation::description() const { return OBObject::description() + " " + OBValue(OBDictionary()).description(); }

// Reading and writing are the base's: every field passed over, none written.
void PemtoMessagesProtoFetchCurrentLocation::obRegister(OBRegistry& r) { r.def<PemtoMessagesProtoFetchCurrentLocation, OBProtoRecord>("PemtoMessagesProtoFetchCurrentLocation"); }
