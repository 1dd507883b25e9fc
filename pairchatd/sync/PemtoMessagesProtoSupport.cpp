#include "PemtoMessagesProtoSupport.h"

#include "platform/protobuf/OBProtoReadFields.h"
#include "platform/protobuf/OBProtoReader.h"

#include <cmath>
#include <string_view>

namespace {

constexpr uint64_t HashMultiplier = 2654435761u;

}  // namespace

bool pemtoReadFields(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField) {
    return OBProtoReadFields(reader, readField);
}

uint64_t pemtoHashInt32(int32_t value) { return uint64_t(int64_t(value)) * HashMultiplier; }

uint64_t pemtoHashDouble(double value) {
    double a = std::fabs(value);
    double r = std::floor(a + 0.5);
    // r modulo 2^64 as an unsigned number, then the fraction scaled by 2^64.
    double wrapped = std::fmod(r, 18446744073709551616.0);
    uint64_t whole = std::isfinite(wrapped) ? uint64_t(wrapped) : 0;
    double fraction = a - r;
    uint64_t scaled = fraction > 0 && std::isfinite(fraction) ? uint64_t(fraction * 18446744073709551616.0) : 0;
    return whole * HashMultiplier + scaled;
}

uint64_t pemtoHashString(const std::optional<std::string>& value) {
    return value ? std::hash<std::string>{}(*value) : 0;
}

uint64_t pemtoHashData(const std::optional<OBData>& value) {
    return value ? std::hash<std::string_view>{}(value->view()) : 0;
}
