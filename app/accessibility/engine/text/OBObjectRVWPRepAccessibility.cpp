// Empty answers, on the root object, for the engine's text selectors that the
// text categories send: an object of an unexpected class answers nothing
// instead of failing. The engine's text classes answer these themselves.
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvutility/RVUFont.h"

namespace {

GFRect zeroRect(OBObject*, OBSel, uint64_t) { return GFRectZero; }
OBRange noRange(OBObject*, OBSel, uint64_t) { return {OBNotFound, OBNotFound}; }
GFRect noGlyphs(OBObject*, OBSel, OBRange, bool) { return GFRectZero; }
std::string noText(OBObject*, OBSel, OBRange) { return {}; }
OBValue noValue(OBObject*, OBSel, int32_t, uint64_t, OBRange*) { return {}; }
Ref<RVUFont> noFont(OBObject*, OBSel, uint64_t, uint64_t, OBRange*, OBObject*) { return nullptr; }
void noCaret(OBObject*, OBSel, uint64_t) {}
OBObject* noColumn(OBObject*, OBSel, uint64_t) { return nullptr; }
uint64_t noIndexAtPoint(OBObject*, OBSel, GFPoint) { return 0; }
uint64_t noLine(OBObject*, OBSel, uint64_t, bool) { return 0; }

}  // namespace

OB_REGISTERS_FN(obRegisterOBObjectRVWPRepAccessibility);

void obRegisterOBObjectRVWPRepAccessibility(OBRegistry&) {
    OBClass* root = obClassOf<OBObject>();
    // A class that answers a selector already keeps its own answer.
    auto add = [root](const char* selector, const OBImp* imp) { root->addMethod(obSel(selector), imp); };
    add("boundsOfLineFragmentAtIndex:", obImpFromFunction(&zeroRect));
    add("rangeOfLineFragmentAtIndex:", obImpFromFunction(&noRange));
    add("glyphRectForRange:includingLabel:", obImpFromFunction(&noGlyphs));
    add("substringWithRange:", obImpFromFunction(&noText));
    add("valueForProperty:atCharIndex:effectiveRange:", obImpFromFunction(&noValue));
    add("createFontAtCharIndex:scaleTextPercent:effectiveRange:styleProvider:", obImpFromFunction(&noFont));
    add("setInsertionPoint:", obImpFromFunction(&noCaret));
    add("columnForCharIndex:", obImpFromFunction(&noColumn));
    add("charIndexForPointWithPinning:", obImpFromFunction(&noIndexAtPoint));
    add("lineIndexForCharIndex:eol:", obImpFromFunction(&noLine));
    add("stringEquivalentFromRange:", obImpFromFunction(&noText));
}
