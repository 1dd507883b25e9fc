#pragma once
// A highlight as drawn: its annotation and one line record per laid-out line
// near the visible area. The line list is the highlight's own copy, so a
// caller's later changes to its list do not reach it.

#include "HXHighlightLine.h"

#include <vector>

class OBRegistry;

class HXHighlight : public OBObject {
public:
    static Ref<HXHighlight> make() { return adopt(new HXHighlight()); }

    const std::vector<Ref<HXHighlightLine>>& lines() const noexcept { return _lines; }
    void setLines(std::vector<Ref<HXHighlightLine>> lines) { _lines = std::move(lines); }
    // The annotation it draws (an "HXAnnotation": a cached record or a temporary one).
    OBObject* annotation() const noexcept { return _annotation.get(); }
    void setAnnotation(OBObject* annotation) { _annotation = Ref<OBObject>(annotation); }

    static void obRegister(OBRegistry&);

private:
    HXHighlight() = default;
    std::vector<Ref<HXHighlightLine>> _lines;
    Ref<OBObject> _annotation;
};
