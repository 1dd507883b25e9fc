// The layout classes answer the accessibility validation table's rows with exactly
// those names and encodings.
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

// Each row ties a name that other code looks up at run time to what the registry answers for it. A
// selector or class renamed in one of the obRegister functions still compiles, so the mismatch
// comes to light here.
TEST(RVDLayoutRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    using R = OBValidationRow;
    // A method row gives the return encoding and then, in braces, those of its arguments: dragBy:
    // returns nothing and takes one point. A row without braces, such as info, takes no argument.
    const std::vector<R> rows = {
        {R::Method, "RVDLayout", "dragBy:", "v", {kOBPointEncoding}},
        {R::Method, "RVDLayout", "info", "@"},
        {R::Method, "RVDLayout", "inspectorGeometry", "@"},
        {R::Method, "RVDLayout", "invalidate", "v"},
        {R::Method, "RVDLayout", "invalidateFrame", "v"},
        {R::Method, "RVDLayout", "layoutController", "@"},
        {R::Method, "RVDLayoutController", "canvas", "@"},
        {R::Method, "RVDLayoutController", "rootLayout", "@"},
        {R::Method, "RVDLayoutGeometry", "frame", kOBRectEncoding},
        {R::Method, "RVDLayoutGeometry", "transform", kOBTransformEncoding},
        {R::KindOf, "RVDShapeLayout", "RVDLayout"},
        {R::OwnMethod, "RVDShapeLayout", "layoutInfoGeometry"},
        {R::KindOf, "RVDGroupLayout", "RVDContainerLayout"},
        {R::KindOf, "RVDImageLayout", "RVDLayout"},
        {R::KindOf, "RVDRootLayout", "RVDLayout"},
        {R::KindOf, "RVWPLayout", "RVDLayout"},
        {R::KindOf, "RVWPShapeLayout", "RVDShapeLayout"},
        {R::ProtocolRequired, "RVDWrappable", "wrapPolygon"},
        {R::ProtocolRequired, "RVDWrappableParent", "wrappablesForChildLayout:"},
    };
    // ADD_FAILURE does not end the test, so one run reports the whole list of mismatches; an empty
    // list passes.
    for (const std::string& failure : obValidationFailures(rows)) ADD_FAILURE() << failure;
}

