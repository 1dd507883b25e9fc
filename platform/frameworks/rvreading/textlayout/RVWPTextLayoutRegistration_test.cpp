// The text layout's classes answer the accessibility validation table's rows with
// exactly those names and encodings.
#include "platform/core/OBClass.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// One expected method: classSide selects the metaclass, where class methods are found, and
// arguments holds the encodings of the declared parameters in order.
struct Row {
    const char* className;
    bool classSide;
    const char* selector;
    const char* returns;
    std::vector<const char*> arguments;
};

TEST(RVWPTextLayoutRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    // Encodings follow the Objective-C notation: Q is an unsigned 64-bit integer, d a double, B a
    // bool, @ an object, and braces enclose a struct's name and fields.
    const char* const kRange = "{_OBRange=QQ}";
    const char* const kRect = "{GFRect={GFPoint=dd}{GFSize=dd}}";
    const Row rows[] = {
        {"RVWPColumn", false, "boundsOfLineFragmentAtIndex:", kRect, {"Q"}},
        {"RVWPColumn", false, "columnRectForRange:", kRect, {kRange}},
        {"RVWPColumn", false, "countLines", "Q", {}},
        {"RVWPColumn", false, "glyphRectForRange:includingLabel:", kRect, {kRange, "B"}},
        {"RVWPColumn", false, "lineIndexForCharIndex:eol:", "Q", {"Q", "B"}},
        {"RVWPColumn", false, "range", kRange, {}},
        {"RVWPColumn", false, "rangeOfLineFragmentAtIndex:", kRange, {"Q"}},
        {"RVWPColumn", false, "styleProvider", "@", {}},
        {"RVWPFontCache", true, "sharedCache", "@", {}},
        {"RVWPFontCache", false, "availableMembersOfFontFamily:", "@", {"@"}},
    };
    for (const Row& row : rows) {
        OBClass* cls = obClassNamed(row.className);
        // The assertions stop the test before a null class or method is dereferenced, while a
        // wrong encoding is only an EXPECT, so the remaining rows are still compared.
        ASSERT_NE(cls, nullptr) << row.className;
        const OBClass* side = row.classSide ? cls->metaclass() : cls;
        const OBMethod* method = side->ownMethod(obSel(row.selector));
        ASSERT_NE(method, nullptr) << row.className << " " << row.selector;
        EXPECT_EQ(method->returnEncoding(), row.returns) << row.className << " " << row.selector;
        // Arguments 0 and 1 are the receiver and the selector, so the first declared parameter is
        // asked for at index 2.
        for (size_t i = 0; i < row.arguments.size(); ++i)
            EXPECT_EQ(method->argumentEncoding(unsigned(i + 2)), row.arguments[i]) << row.className << " " << row.selector << " " << i;
    }
}

}  // namespace
