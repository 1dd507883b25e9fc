#pragma once
// A range of the edited text as the keyboard's side hands it around (the
// selection, a range to speak): storage positions, location and length.
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

class OBRegistry;

class RVDTextRange : public OBObject {
public:
    // "textRangeWithRange:"
    static Ref<RVDTextRange> textRangeWithRange(OBRange range);
    OBRange range() const noexcept { return _range; }  // "range"
    bool isEmpty() const noexcept { return _range.length == 0; }  // "isEmpty"

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    static void obRegister(OBRegistry&);

private:
    explicit RVDTextRange(OBRange range) : _range(range) {}
    OBRange _range;
};
