#pragma once
// The reading end of a stream. Reads block until bytes come or the stream ends,
// as the platform's streams do when read without a run loop; the wait is one of
// ours, so a pumping test does not count it as busy.

#include "platform/dispatch/OBStream.h"

#include <cstddef>
#include <cstdint>

class OBInputStream : public OBStream {
public:
    // Bytes read; 0 at the end of the stream; -1 when the stream is not open or failed.
    virtual int64_t read_maxLength(uint8_t* buffer, size_t maxLength) = 0;
    virtual bool hasBytesAvailable() const = 0;

    static void obRegister(OBRegistry&);

protected:
    OBInputStream() = default;
};
