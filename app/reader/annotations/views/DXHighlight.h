/*
 * Ties an annotation to the lines drawn for it and a vertical flag, holding references to both and
 * neither sorting nor checking what it is given.
 */
#pragma once
// An annotation's drawing on a page: its text lines, in text order.

#include "platform/core/OBObject.h"

#include <vector>

class DXAnnotation;
class DXHighlightLine;

class DXHighlight : public OBObject {
public:
    static Ref<DXHighlight> make(Ref<DXAnnotation> annotation = nullptr, std::vector<Ref<DXHighlightLine>> lines = {});
    ~DXHighlight() override;

    DXAnnotation* annotation() const noexcept { return _annotation.get(); }
    void setAnnotation(Ref<DXAnnotation> annotation);
    // Refers to the member itself, so iterators taken from it do not survive setLines().
    const std::vector<Ref<DXHighlightLine>>& lines() const noexcept { return _lines; }
    void setLines(std::vector<Ref<DXHighlightLine>> lines) { _lines = std::move(lines); }
    bool vertical() const noexcept { return _vertical; }
    void setIsVertical(bool vertical) { _vertical = vertical; }

    static void obRegister(OBRegistry&);

private:
    // Private, so outside code goes through make().
    DXHighlight() = default;

    Ref<DXAnnotation> _annotation;
    std::vector<Ref<DXHighlightLine>> _lines;
    bool _vertical = false;
};
