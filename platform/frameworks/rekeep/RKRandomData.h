#pragma once
// Cryptographically secure random bytes; none when the system has none to give.

#include "platform/core/OBData.h"

#include <optional>

std::optional<OBData> RKRandomDataWithLength(size_t length);
