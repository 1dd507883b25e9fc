// The canvas model's classes answer the accessibility validation table's rows with
// exactly those names and encodings.
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

// Guards the names and type encodings that the registrations publish. Renaming a C++ method alone
// does no harm here, but changing a registered selector, or a type such as the double behind
// angle, makes a row fail.
TEST(RVDInfosRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    using R = OBValidationRow;
    // Method rows hold the class, the selector and the encoding of the result: B is a bool, q a
    // 64-bit integer, i an int, d a double and @ an object. KindOf rows hold two class names
    // instead. The class method row also lists its arguments, one encoding for each colon in the
    // selector: an int, then a size.
    const std::vector<R> rows = {
        {R::Method, "RVDBezierPath", "isCircular", "B"},
        {R::Method, "RVDBezierPath", "isDiamond", "B"},
        {R::Method, "RVDBezierPath", "isLineSegment", "B"},
        {R::Method, "RVDBezierPath", "isRectangular", "B"},
        {R::Method, "RVDBezierPath", "isTriangular", "B"},
        {R::Method, "RVDBezierPath", "elementCount", "q"},
        {R::Method, "RVDBezierPath", "isFlat", "B"},
        {R::Method, "RVDDrawableInfo", "accessibilityDescription", "@"},
        {R::Method, "RVDDrawableInfo", "accessibilityDescriptions", "@"},
        {R::Method, "RVDDrawableInfo", "comment", "@"},
        {R::OwnMethod, "RVDDrawableInfo", "parentInfo"},
        {R::OwnMethod, "RVDDrawableInfo", "owningAttachment"},
        {R::Method, "RVDImageInfo", "imageData", "@"},
        {R::KindOf, "RVDImageInfo", "RVDDrawableInfo"},
        {R::KindOf, "RVDMaskInfo", "RVDDrawableInfo"},
        {R::Method, "RVDImageInfo", "maskInfo", "@"},
        {R::Method, "RVDInfoGeometry", "angle", "d"},
        {R::Method, "RVDInfoGeometry", "position", kOBPointEncoding},
        {R::Method, "RVDInfoGeometry", "size", kOBSizeEncoding},
        {R::ClassMethod, "RVDPathSource", "pathSourceForShapeType:naturalSize:", "@", {"i", kOBSizeEncoding}},
        {R::Method, "RVDPathSource", "naturalSize", kOBSizeEncoding},
        {R::Method, "RVDPathSource", "type", "i"},
        {R::Method, "RVDShapeInfo", "pathSource", "@"},
        {R::Method, "RVDShapeInfo", "shapeStyle", "@"},
        {R::KindOf, "RVWPShapeInfo", "RVDDrawableInfo"},
        {R::Method, "RVWPShapeInfo", "containedStorage", "@"},
        {R::Method, "RVWPShapeInfo", "displaysInstructionalText", "B"},
        {R::Method, "RVTWPTableInfo", "allWPStorages", "@"},
        {R::KindOf, "RVWPEquationInfo", "RVDImageInfo"},
        {R::ProtocolRequired, "RVDInfo", "owningAttachment"},
    };
    // Each returned string is one failure, and ADD_FAILURE doesn't stop the test, so a single run
    // reports them all; an empty result passes.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
