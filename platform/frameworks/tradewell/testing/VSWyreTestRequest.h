#pragma once
// For tests of a service's messages: one request on a fresh connection to the
// service, its values set as the client would (a null value left out), and the
// decoded reply; none when the service cannot be reached or no reply came
// within the bound (seconds).

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

std::optional<OBValue> VSWyreTestRequest(std::string_view service, int64_t number,
                                         const std::vector<std::pair<std::string, OBValue>>& values = {}, double bound = 30);
