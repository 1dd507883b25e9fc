#include "platform/frameworks/rekeep/RKRandomData.h"

std::optional<OBData> RKRandomDataWithLength(size_t length) { return OBData::randomDataWithLength(length); }
