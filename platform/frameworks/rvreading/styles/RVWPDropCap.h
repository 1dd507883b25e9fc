#pragma once
// A drop cap (property 105): how many characters drop, over how many lines.
// Immutable; equal by value.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class RVWPDropCap : public OBObject {
public:
    // Counts below 1 are taken as 1.
    static Ref<RVWPDropCap> makeWithCharacterCount_lineCount(uint64_t characters, uint64_t lines) {
        return adopt(new RVWPDropCap(characters ? characters : 1, lines ? lines : 1));
    }
    uint64_t characterCount() const noexcept { return _characters; }
    uint64_t lineCount() const noexcept { return _lines; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPDropCap(uint64_t characters, uint64_t lines) : _characters(characters), _lines(lines) {}
    uint64_t _characters, _lines;
};
