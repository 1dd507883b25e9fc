#pragma once
// The bits of an account's match status: the cloud matching service is on,
// the bag offers a cloud welcome, the account subscribes.

#include <cstdint>

inline constexpr uint64_t VSVMatchStatusServiceEnabled = 1;
inline constexpr uint64_t VSVMatchStatusCloudWelcome = 2;
inline constexpr uint64_t VSVMatchStatusSubscriber = 4;
