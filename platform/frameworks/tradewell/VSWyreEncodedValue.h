#pragma once
// One value already in the messaging's wire form (made with a VSWyreValueWriter),
// set in a message as any value is: the encoder copies its bytes into the frame as
// they are. A long answer built from rows is written once, straight from its
// columns, instead of as a tree of values that is then walked to be written. It
// carries no endpoints. A receiver sees the decoded value, never this object.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class VSWyreEncodedValue : public OBObject {
public:
    // `bytes` hold exactly one whole value.
    static Ref<VSWyreEncodedValue> makeWithBytes(std::string bytes);

    const std::string& bytes() const noexcept { return _bytes; }
    // The value itself, decoded (for reading it in this process).
    OBValue decodedValue() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit VSWyreEncodedValue(std::string bytes) : _bytes(std::move(bytes)) {}
    const std::string _bytes;
};
