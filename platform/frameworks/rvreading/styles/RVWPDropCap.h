#pragma once
// A drop cap (property 105): how many characters drop, over how many lines,
// the character properties the dropped characters take over the paragraph's,
// and its spacing. Immutable; equal by value.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCapSpacing.h"

#include <cstdint>

class OBRegistry;

class RVWPDropCap : public OBObject {
public:
    // Counts below 1 are taken as 1.
    static Ref<RVWPDropCap> makeWithCharacterCount_lineCount(uint64_t characters, uint64_t lines) {
        return adopt(new RVWPDropCap(characters ? characters : 1, lines ? lines : 1));
    }
    // "dropCapWithCharCount:characterStyleOverridePropertyMap:spacing:": the lines are the spacing's.
    static Ref<RVWPDropCap> dropCapWithCharCount_characterStyleOverridePropertyMap_spacing(
        uint64_t characters, Ref<RVSPropertyMap> overrides, Ref<RVWPDropCapSpacing> spacing);
    uint64_t characterCount() const noexcept { return _characters; }
    uint64_t lineCount() const noexcept { return _lines; }
    RVSPropertyMap* characterStyleOverridePropertyMap() const noexcept { return _overrides.get(); }
    RVWPDropCapSpacing* spacing() const noexcept { return _spacing.get(); }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPDropCap(uint64_t characters, uint64_t lines) : _characters(characters), _lines(lines) {}
    uint64_t _characters, _lines;
    Ref<RVSPropertyMap> _overrides;
    Ref<RVWPDropCapSpacing> _spacing;
};
