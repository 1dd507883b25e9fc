#pragma once
// The driver-service interface: services found by registry path or class,
// user connections to them, method calls by selector with scalar words and
// structures, and the results every call answers.

#include <cstddef>
#include <cstdint>
#include <string_view>

using HWReturn = uint32_t;
inline constexpr HWReturn kHWReturnSuccess = 0;
inline constexpr HWReturn kHWReturnError = 0xE00002BC;        // general error; no connection
inline constexpr HWReturn kHWReturnNoMemory = 0xE00002BD;
inline constexpr HWReturn kHWReturnBadArgument = 0xE00002C2;
inline constexpr HWReturn kHWReturnUnsupported = 0xE0000F01;  // a selector the service does not offer

inline constexpr std::string_view kHWServiceFirstMatchNotification = "HWServiceFirstMatch";

// What a service answers a connection's method call with. Output sizes come in as the room the caller
// offers and go out as what the service wrote.
class HWDriver {
public:
    virtual ~HWDriver() = default;
    virtual HWReturn callMethod(uint32_t selector, const uint64_t* scalarsIn, uint32_t scalarInCount,
                                const void* structIn, size_t structInSize, uint64_t* scalarsOut,
                                uint32_t* scalarOutCount, void* structOut, size_t* structOutSize) = 0;
};
