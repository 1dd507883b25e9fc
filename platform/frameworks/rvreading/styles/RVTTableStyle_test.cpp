/*
 * Checks the table style's property list against the shape style's, then what its setter accepts
 * and refuses, and last the default table style that a sheet makes.
 */
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <gtest/gtest.h>

TEST(RVTTableStyle, ListsTheWholeTablesGraphicsAndRowPropertiesAndTakesNoOthers) {
    // The order matters as well as the contents: the numbers are expected in ascending order.
    const std::vector<int32_t> listed{516, 518, 519, 520, RVTTableStyle::kHeaderRowCountProperty,
                                      RVTTableStyle::kBandedRowsProperty};
    EXPECT_EQ(RVTTableStyle::properties(), listed);
    const OBValue byName = obSendBoxed(obClassNamed("RVTTableStyle"), obSel("properties"), {});
    ASSERT_EQ(byName.array().size(), listed.size());
    // The header row count comes fifth, after the four graphics properties, in the boxed array
    // too.
    EXPECT_EQ(byName.array()[4].intValue(), 768);

    auto context = RVPObjectContext::make();
    Ref<RVTTableStyle> table = RVTTableStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "t", nullptr, false);
    Ref<RVDShapeStyle> shape = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "s", nullptr, false);
    struct Case { int32_t property; bool table, shape; };
    // 518 is shared by both kinds, 768 and 799 are the table's alone and 517 the shape's alone; 17
    // belongs to neither, and 9999 is listed by neither.
    for (const Case& c : {Case{518, true, true}, Case{768, true, false}, Case{799, true, false}, Case{517, false, true},
                          Case{17, false, false}, Case{9999, false, false}}) {
        EXPECT_EQ(table->listsProperty(c.property), c.table) << c.property;
        EXPECT_EQ(shape->listsProperty(c.property), c.shape) << c.property;
    }

    OBAssertionCapture capture;
    EXPECT_TRUE(table->setValue_forProperty(OBValue(int64_t(2)), RVTTableStyle::kHeaderRowCountProperty));
    EXPECT_TRUE(table->setValue_forProperty(OBValue(false), RVTTableStyle::kBandedRowsProperty)) << "a boolean is taken";
    // Checked before the refusals, so the three reports counted below come from them alone.
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_FALSE(table->setValue_forProperty(OBValue(1.0), 517)) << "a table's strokes are its cells'";
    // The property is the table's own, but a string is the wrong type of value, so it is refused
    // as well.
    EXPECT_FALSE(table->setValue_forProperty(OBValue("two"), RVTTableStyle::kHeaderRowCountProperty));
    EXPECT_FALSE(shape->setValue_forProperty(OBValue(int64_t(0)), RVTTableStyle::kBandedRowsProperty));
    EXPECT_EQ(capture.reports().size(), 3u);
    // The refused string left the 2 set earlier untouched.
    EXPECT_EQ(table->intValueForProperty(RVTTableStyle::kHeaderRowCountProperty), 2);

    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVSStyle> fallback = sheet->defaultStyleOfKind(RVSStyleKindTable);
    EXPECT_TRUE(dynamic_cast<RVTTableStyle*>(fallback.get()));
    EXPECT_EQ(fallback->name(), "Default Table Style");
    // Asking again gives the same object, as with the other kinds.
    EXPECT_EQ(sheet->defaultStyleOfKind(RVSStyleKindTable), fallback);
}
