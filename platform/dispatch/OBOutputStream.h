#pragma once
// The writing end of a stream. A write takes what fits and never waits: the
// delegate hears "space available" when more fits.

#include "platform/dispatch/OBStream.h"

#include <cstddef>
#include <cstdint>

class OBOutputStream : public OBStream {
public:
    // Bytes taken (0 when nothing fits now); -1 when the stream is not open or failed.
    virtual int64_t write_maxLength(const uint8_t* buffer, size_t maxLength) = 0;
    virtual bool hasSpaceAvailable() const = 0;

    static void obRegister(OBRegistry&);

protected:
    OBOutputStream() = default;
};
