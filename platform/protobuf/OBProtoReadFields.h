#pragma once
// The read loop records share: fields until the bytes end, an end-group key or
// an error.

#include <cstdint>
#include <functional>

class OBProtoReader;

// `readField` reads a field the record defines (the whole field number, not cut to 16 bits, so field
// 65537 is not field 1) and answers true; a number it does not define (false) is skipped by its wire
// type. Answers whether the reader's error stayed clear.
bool OBProtoReadFields(OBProtoReader* reader, const std::function<bool(uint64_t field)>& readField);
