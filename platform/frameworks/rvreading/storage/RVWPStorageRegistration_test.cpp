// The engine's classes answer the accessibility validation table's rows with
// exactly those names and encodings.
#include "platform/core/OBClass.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <gtest/gtest.h>

namespace {

// One expected method. The arguments list leaves out the receiver and the selector, which the
// runtime counts as arguments 0 and 1, so arguments[0] is checked against the method's argument 2.
struct Row {
    const char* className;
    // True when the method is to be looked up on the metaclass, as for the initWith rows and the
    // colour constructor.
    bool classSide;
    const char* selector;
    const char* returns;
    std::vector<const char*> arguments;
};

// A range by value is a struct of two unsigned 64-bit numbers (Q). The pointer form below, with
// its leading caret, is for out parameters such as effectiveRange. Both compare as exact text, so
// a renamed struct or a narrower field fails the rows that use them.
const char* const kRange = "{_OBRange=QQ}";
const char* const kRangePointer = "^{_OBRange=QQ}";

// Built on the first call and then shared, so the reference stays valid for the rest of the
// process.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"RVKDocumentRoot", false, "theme", "@", {}},
        {"RVPData", false, "filename", "@", {}},
        {"RVPObject", false, "context", "@", {}},
        {"RVSStyle", false, "floatValueForProperty:", "f", {"i"}},
        {"RVSStyle", false, "intValueForProperty:", "i", {"i"}},
        {"RVSStyle", false, "name", "@", {}},
        {"RVSStyle", false, "objectForProperty:", "@", {"i"}},
        {"RVSStyle", false, "styleIdentifier", "@", {}},
        {"RVSTheme", false, "presetsOfKind:", "@", {"@"}},
        {"RVSPropertySet", false, "enumeratePropertiesUsingBlock:", "v", {"@?"}},
        {"RVDShapeStyle", false, "valueForProperty:", "@", {"i"}},
        {"RVWPShapeStyle", false, "presetKind", "@", {}},
        {"RVWPAttachment", false, "findCharIndex", "Q", {}},
        {"RVWPAttachment", false, "parentStorage", "@", {}},
        {"RVWPAttachment", false, "setParentStorage:", "v", {"@"}},
        {"RVWPAttachment", false, "wasRemovedFromDocumentRoot:", "v", {"@"}},
        {"RVWPDrawableAttachment", false, "drawable", "@", {}},
        {"RVWPFootnoteReferenceAttachment", false, "containedStorage", "@", {}},
        {"RVWPHyperlinkField", false, "displayText", "@", {}},
        {"RVWPHyperlinkField", false, "url", "@", {}},
        {"RVWPFilteredStorage", true, "initWithStorage:subRange:", "@", {"@", kRange}},
        {"RVWPFilteredStorage", false, "previousCharacterIndex:", "Q", {"Q"}},
        {"RVWPFilteredStorage", false, "nextCharacterIndex:", "Q", {"Q"}},
        {"RVWPSearchReference", false, "selection", "@", {}},
        {"RVWPSearchReference", false, "storage", "@", {}},
        {"RVWPSelection", true, "initWithRange:", "@", {kRange}},
        {"RVWPSelection", false, "range", kRange, {}},
        {"RVWPSelection", false, "isRange", "B", {}},
        {"RVWPSmartField", false, "parentStorage", "@", {}},
        {"RVWPSmartField", false, "range", kRange, {}},
        {"RVWPStorage", false, "attachmentOrFootnoteAtCharIndex:", "@", {"Q"}},
        {"RVWPStorage", false, "enumerateAttachmentsInTextRange:usingBlock:", "v", {kRange, "@?"}},
        {"RVWPStorage", false, "findCharIndexForFootnoteAttachment:", "Q", {"@"}},
        {"RVWPStorage", false, "footnoteAtFootnoteIndex:outCharIndex:", "@", {"Q", "^Q"}},
        {"RVWPStorage", false, "enumerateSmartFieldsWithAttributeKind:inRange:usingBlock:", "v", {"i", kRange, "@?"}},
        {"RVWPStorage", false, "footnoteCount", "Q", {}},
        {"RVWPStorage", false, "footnoteStorages", "@", {}},
        {"RVWPStorage", false, "footnoteIndexForFootnote:", "Q", {"@"}},
        {"RVWPStorage", false, "hasSmartFields", "B", {}},
        {"RVWPStorage", false, "length", "Q", {}},
        {"RVWPStorage", false, "listNumberForParagraphIndex:numberingData:", "Q", {"Q", "^{?=iQB}"}},
        {"RVWPStorage", false, "listStyleCount", "Q", {}},
        {"RVWPStorage", false, "listStyleAtCharIndex:effectiveRange:", "@", {"Q", kRangePointer}},
        {"RVWPStorage", false, "paragraphCount", "Q", {}},
        {"RVWPStorage", false, "paragraphIndexAtCharIndex:", "Q", {"Q"}},
        {"RVWPStorage", false, "paragraphLevelAtCharIndex:", "Q", {"Q"}},
        {"RVWPStorage", false, "paragraphStyleAtCharIndex:effectiveRange:", "@", {"Q", kRangePointer}},
        {"RVWPStorage", false, "range", kRange, {}},
        {"RVWPStorage", false, "selectionRangeMaxForCharIndex:", "Q", {"Q"}},
        {"RVWPStorage", false, "smartFieldAtCharIndex:attributeKind:effectiveRange:", "@", {"Q", "i", kRangePointer}},
        {"RVWPStorage", false, "string", "@", {}},
        {"RVWPStorage", false, "stringEquivalentFromRange:", "@", {kRange}},
        {"RVWPStorage", false, "substringWithRange:", "@", {kRange}},
        {"RVWPStorage", false, "textRangeForParagraphAtIndex:", kRange, {"Q"}},
        {"RVWPStorage", false, "wpKind", "i", {}},
        {"RVWPStorageBroadcaster", false, "broadcastStorage:didChangeRange:delta:broadcastKind:", "v", {"@", kRange, "q", "i"}},
        {"RVWPTabs", false, "count", "Q", {}},
        {"RVWPTabs", false, "indexForTabWithPosition:alignment:leader:", "Q", {"d", "i", "@"}},
        {"RVWPTabs", false, "removeTabAtIndex:", "v", {"Q"}},
        {"RVUColor", true, "colorWithHue:saturation:brightness:alpha:", "@", {"d", "d", "d", "d"}},
        {"RVUColor", false, "redComponent", "d", {}},
        {"RVUColor", false, "greenComponent", "d", {}},
        {"RVUColor", false, "blueComponent", "d", {}},
        {"RVUColor", false, "alphaComponent", "d", {}},
        {"RVUColor", false, "hueComponent", "d", {}},
        {"RVUColor", false, "saturationComponent", "d", {}},
        {"RVUColor", false, "getRGBAComponents:", "v", {"^d"}},
        {"RVUColor", false, "UXColor", "@", {}},
        {"RVUImage", false, "size", "{GFSize=dd}", {}},
        {"RVUNumberFormatter", true, "displayNameForCurrencyCode:", "@", {"@"}},
        {"RVUIntegerKeyDictionary", false, "objectForKey:", "@", {"Q"}},
        {"RVUIntegerKeyDictionary", false, "valueEnumerator", "@", {}},
    };
    return table;
}

}  // namespace

// Looks up the class and method of each row, then compares the return encoding and the arguments
// one by one. The ASSERT checks end the whole test at the first missing class or method, since the
// lines after them use the pointer; a wrong encoding only fails its own check and the remaining
// rows still run.
TEST(RVWPStorageRegistration, TheValidationRowsAnswerWithTheirEncodings) {
    for (const Row& row : rows()) {
        OBClass* cls = obClassNamed(row.className);
        ASSERT_NE(cls, nullptr) << row.className;
        // Class methods live on the metaclass, so searching the class itself would miss them.
        const OBClass* side = row.classSide ? cls->metaclass() : cls;
        const OBMethod* method = side->ownMethod(obSel(row.selector));
        // A method the class defines itself is preferred, and an inherited one is accepted as a
        // fallback. RVPObject gets no fallback: its "context" row passes only if the class
        // declares the method on its own.
        if (!method && std::string(row.className) != "RVPObject") method = side->lookupMethod(obSel(row.selector));
        ASSERT_NE(method, nullptr) << row.className << " " << row.selector;
        EXPECT_EQ(method->returnEncoding(), row.returns) << row.className << " " << row.selector;
        // The + 2 steps over the receiver and the selector. For
        // "footnoteAtFootnoteIndex:outCharIndex:" the loop compares arguments 2 and 3 with "Q" and
        // "^Q".
        for (size_t i = 0; i < row.arguments.size(); ++i)
            EXPECT_EQ(method->argumentEncoding(unsigned(i + 2)), row.arguments[i]) << row.className << " " << row.selector << " " << i;
        // One past the last listed argument must answer an empty encoding, so a method that takes
        // more arguments than its row lists fails here. With two listed arguments that is argument
        // 4.
        EXPECT_EQ(method->argumentEncoding(unsigned(row.arguments.size() + 2)), "") << row.className << " " << row.selector;
    }
    // Pairs a class with an ancestor it must descend from. The check is made on the registered
    // classes, so a base class given wrongly at registration fails even if the C++ inheritance is
    // right.
    struct Kind { const char* cls; const char* base; };
    for (const Kind k : {Kind{"RVWPParagraphStyle", "RVSStyle"}, Kind{"RVWPListStyle", "RVSStyle"},
                         Kind{"RVDShapeStyle", "RVSStyle"}, Kind{"RVWPShapeStyle", "RVDShapeStyle"},
                         Kind{"RVWPHyperlinkField", "RVWPSmartField"}})
        EXPECT_TRUE(obClassNamed(k.cls)->isSubclassOf(obClassNamed(k.base))) << k.cls;
    // Instance variables are looked up with a leading underscore, so these are "_name" and
    // "_styleIdentifier". Having accessors of those names is not enough.
    for (const char* own : {"name", "styleIdentifier"})
        EXPECT_NE(obClassNamed("RVSStyle")->ivarNamed(std::string("_") + own), nullptr) << own;
    // Asserted before use, because the next line reads the encoding through this pointer.
    const OBIvar* owning = obClassNamed("RVWPStorage")->ivarNamed("_owningAttachment");
    ASSERT_NE(owning, nullptr);
    // For an instance variable the encoding also carries the class and protocol in quotes, where a
    // method's would be a bare "@". The whole text has to match, so a change of declared type or
    // protocol shows here.
    EXPECT_EQ(owning->encoding(), "@\"RVPObject<RVDOwningAttachment>\"");
}

// Asks through the runtime, so the registered "isRange" selector is covered as well as the answer
// itself.
TEST(RVWPStorageRegistration, ATextSelectionIsARangeOnceItHasAPlace) {
    // An empty range at a real location, {3, 0}, still counts as a range. Only OBInvalidRange
    // among the three answers false, so the length must not decide the answer.
    for (auto [range, isRange] : {std::pair{OBRange{3, 4}, true}, std::pair{OBRange{3, 0}, true}, std::pair{OBInvalidRange, false}})
        EXPECT_EQ(obSend<bool>(RVWPSelection::makeWithRange(range).get(), obSel("isRange")), isRange) << range.location;
}
