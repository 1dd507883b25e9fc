// The drawable values answer the accessibility validation table's rows with
// exactly those names, superclasses and encodings.
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

// The names here are plain strings, so renaming a registered class, method or variable still
// compiles and is noticed only when this test runs. Each row has its counterpart in a class's
// obRegister: the mAngle row, for example, is answered by the ivar entry of that name in
// RVDShadow. Change the two together.
TEST(RVDValuesRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    using R = OBValidationRow;
    // A KindOf row names a class and its superclass; the other rows name a class, a member and the
    // member's type encoding, with argument encodings in the inner braces. The codes are those of
    // the Objective-C runtime: "d" is a double, "B" a bool, "i" an int, "Q" an unsigned 64-bit
    // integer, "@" an object and "^v" a void pointer. An object variable also carries its class in
    // quotes, as mSpec does, while a method that returns an object has just "@".
    const std::vector<R> rows = {
        {R::KindOf, "RVDColorFill", "RVDFill"},
        {R::KindOf, "RVDGradient", "RVDFill"},
        {R::KindOf, "RVDAngleGradient", "RVDGradient"},
        {R::KindOf, "RVDImageFill", "RVDFill"},
        {R::KindOf, "RVDMutableImageFill", "RVDImageFill"},
        {R::KindOf, "RVDMutableAngleGradient", "RVDAngleGradient"},
        {R::KindOf, "RVDMutableTransformGradient", "RVDGradient"},
        {R::Method, "RVDFill", "fillType", "i"},
        {R::Method, "RVDFill", "referenceColor", "@"},
        {R::Method, "RVDColorFill", "color", "@"},
        {R::ClassMethod, "RVDColorFill", "purpleColor", "@"},
        {R::Method, "RVDGradient", "gradientStops", "@"},
        {R::Method, "RVDGradient", "gradientType", "Q"},
        {R::Method, "RVDAngleGradient", "gradientAngleInDegrees", "d"},
        {R::Method, "RVDGradientStop", "color", "@"},
        {R::Method, "RVDImageFill", "technique", "i"},
        {R::Method, "RVDImageFill", "tintColor", "@"},
        {R::Method, "RVDImageFill", "imageData", "@"},
        {R::Method, "RVDTextureSet", "layer", "@"},
        {R::KindOf, "RVDDropShadow", "RVDShadow"},
        {R::KindOf, "RVDContactShadow", "RVDShadow"},
        {R::KindOf, "RVDCurvedShadow", "RVDShadow"},
        {R::Method, "RVDShadow", "RVUColor", "@"},
        {R::Ivar, "RVDShadow", "mAngle", "d"},
        {R::Ivar, "RVDShadow", "mEnabled", "B"},
        {R::Ivar, "RVDReflection", "mOpacity", "d"},
        {R::KindOf, "RVDSmartStroke", "RVDStroke"},
        {R::KindOf, "RVDBrushStroke", "RVDSmartStroke"},
        {R::KindOf, "RVDCalligraphyStroke", "RVDSmartStroke"},
        {R::Method, "RVDSmartStroke", "strokeName", "@"},
        {R::KindOf, "RVDFrame", "RVDStroke"},
        {R::Ivar, "RVDFrame", "mSpec", "@\"RVDFrameSpec\""},
        {R::Ivar, "RVDFrameSpec", "mFrameName", "@\"OBString\""},
        {R::Ivar, "RVDLineEnd", "mIdentifier", "@\"OBString\""},
        {R::Method, "RVDLinePreset", "headLineEnd", "@"},
        {R::Method, "RVDLinePreset", "stroke", "@"},
        {R::Method, "RVDLinePreset", "tailLineEnd", "@"},
        {R::KindOf, "RVDMediaStyle", "RVSStyle"},
        {R::Method, "RVDMediaStyle", "presetKind", "@"},
        {R::Method, "RVDPathSource", "copyWithZone:", "@", {"^v"}},
        {R::KindOf, "RVDScalarPathSource", "RVDPathSource"},
        {R::Method, "RVDScalarPathSource", "type", "i"},
        {R::Method, "RVDScalarPathSource", "scalar", "d"},
        {R::Method, "RVDPointPathSource", "type", "i"},
        {R::Method, "RVDPointPathSource", "initWithType:point:naturalSize:", "@", {"i", kOBPointEncoding, kOBSizeEncoding}},
        {R::KindOf, "RVDBezierPathSource", "RVDPathSource"},
        {R::Ivar, "RVDBezierPathSource", "mPath", "@\"RVDBezierPath\""},
        {R::KindOf, "RVDEditableBezierPathSource", "RVDPathSource"},
        {R::Method, "RVDEditableBezierPathSource", "bezierPath", "@"},
        {R::KindOf, "RVDCalloutPathSource", "RVDPathSource"},
        {R::Method, "RVDCalloutPathSource", "isTailAtCenter", "B"},
        {R::KindOf, "RVDConnectionLinePathSource", "RVDPathSource"},
    };
    // ADD_FAILURE records a failure and carries on, so one run lists all the failures returned
    // instead of stopping at the first.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}
