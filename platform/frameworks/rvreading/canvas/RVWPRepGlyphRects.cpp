// "glyphRectForRange:includingLabel:" of a text rep: the union of its columns'
// glyph boxes for the range, in the rep's natural coordinates; the null rect
// when no column shows it.
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

namespace {

GFRect glyphRectForRange(OBObject* object, OBSel, OBRange range, bool includingLabel) {
    auto* self = static_cast<RVWPRep*>(object);
    GFRect out = GFRectNull;
    for (const Ref<RVWPColumn>& column : self->columns()) {
        GFRect part = column->glyphRectForRange_includingLabel(range, includingLabel);
        if (!GFRectIsNull(part)) out = GFRectUnion(out, part);
    }
    return out;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPRepGlyphRects);

void obRegisterRVWPRepGlyphRects(OBRegistry& r) {
    r.extend<RVWPRep>().function("glyphRectForRange:includingLabel:", &glyphRectForRange);
}
