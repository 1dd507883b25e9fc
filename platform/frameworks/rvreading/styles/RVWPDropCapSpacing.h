#pragma once
// How a drop cap sits: the lines it drops over, the lines it rises above the
// first, and the padding between it and the text (points; not finite or
// negative is 0). Line counts are held in 0 to kMaxLines.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class RVWPDropCapSpacing : public OBObject {
public:
    static constexpr uint64_t kMaxLines = 1000;

    // "dropCapSpacingWithLineCount:elevatedLineCount:"
    static Ref<RVWPDropCapSpacing> dropCapSpacingWithLineCount_elevatedLineCount(uint64_t lines, uint64_t elevated);
    uint64_t lineCount() const noexcept { return _lines; }
    uint64_t elevatedLineCount() const noexcept { return _elevated; }
    double padding() const noexcept { return _padding; }
    void setPadding(double padding);

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPDropCapSpacing(uint64_t lines, uint64_t elevated) : _lines(lines), _elevated(elevated) {}
    uint64_t _lines, _elevated;
    double _padding = 0;
};
