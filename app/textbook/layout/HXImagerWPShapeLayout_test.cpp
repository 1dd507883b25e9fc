/*
 * Lays text boxes out through a real layout controller and checks the height of their culling
 * frames. Each row gets a fresh context, box and controller, and the controller picks the layout
 * class by asking the info.
 */
#include "HXImagerWPShapeLayout.h"

#include "HXImagerWPShapeInfo.h"

#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

#include <gtest/gtest.h>

TEST(HXImagerWPShapeLayout, CullsByItsBoxAndEveryLineOfItsText) {
    // Test metrics are a global switch that fixes the line height the rows rely on; it is turned
    // on before any text is laid out and off again at the end.
    GFFont::setUsesTestMetrics(true);
    struct Row {
        const char* text;
        double boxHeight, cullingHeight;
    };
    // A box 40 wide: empty, a line that fits, a line (9 high) taller than the box.
    const Row rows[] = {{"", 4, 4}, {"one", 9, 9}, {"one", 4, 9}};
    for (const Row& row : rows) {
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        Ref<RVSStyle> paragraph =
            RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false);
        paragraph->setValue_forProperty(OBValue(8.0), 17);
        Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), row.text, RVWPStorageKindBody, sheet.get(), paragraph.get());
        Ref<HXImagerWPShapeInfo> box = HXImagerWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {40, row.boxHeight}),
            RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Box", nullptr, false),
            storage);
        Ref<RVDLayoutController> controller = RVDLayoutController::makeWithCanvas(nullptr);
        controller->setInfos({box});
        controller->validateLayouts();
        // The cast also checks that the info's layoutClass was followed: a plain text box layout
        // would give null here.
        auto* layout = dynamic_cast<HXImagerWPShapeLayout*>(controller->layoutForInfo(box.get()));
        ASSERT_TRUE(layout);
        const GFRect culling = layout->frameForCulling();
        // The top edge and the width must stay the box's, as the line spills out at the bottom
        // only.
        EXPECT_EQ(culling.origin.y, 20) << row.text;
        EXPECT_EQ(culling.size.width, 40) << row.text;
        EXPECT_EQ(culling.size.height, row.cullingHeight) << row.text << row.boxHeight;
        // Clears the layouts before this row's info and context go away.
        controller->setInfos({});
        controller->validateLayouts();
    }
    GFFont::setUsesTestMetrics(false);
}
