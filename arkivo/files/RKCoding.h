#pragma once
// Records stored in the legacy byte coding: initWithDecoder reads a record at
// the decoder's offset, encode appends it to an encoder.

class RKDecoder;
class RKEncoder;

class RKCoding {
public:
    virtual ~RKCoding() = default;
    virtual void encode(RKEncoder* encoder) const = 0;
};
