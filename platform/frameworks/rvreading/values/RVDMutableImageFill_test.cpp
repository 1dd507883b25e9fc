/*
 * Checks which fill sizes an image fill keeps, cuts or empties, and how its factory answers
 * missing data and an unknown technique. The sizes go in through the factory, which hands them to
 * the same setter that later changes use.
 */
#include "platform/frameworks/rvreading/values/RVDMutableImageFill.h"

#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDMutableImageFill, FillSizesAreHeldTable) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // The three bytes are no real picture; the fill just needs data that is not null, because
    // nothing is drawn here.
    Ref<RVPData> data = RVPData::makeWithData_filename_context(OBData(std::vector<uint8_t>{1, 2, 3}), "a.png", context.get());
    struct Case { GFSize size; GFSize held; };
    const Case cases[] = {
        {{30, 20}, {30, 20}},       {{0, 20}, {0, 0}},          {{-1, 5}, {0, 0}},
        {{NAN, 5}, {0, 0}},         {{INFINITY, 5}, {0, 0}},    {{1e9, 5}, {RVDMutableImageFill::kMaxFillSide, 5}},
    };
    // The first case passes unchanged, the next four are emptied by a single bad side, and the
    // last is cut on its width alone.
    for (const Case& c : cases) {
        Ref<RVDMutableImageFill> fill = RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData(
            data.get(), RVDImageFillTechniqueTile, nullptr, c.size, nullptr);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->fillSize().width, c.held.width) << c.size.width;
        EXPECT_EQ(fill->fillSize().height, c.held.height) << c.size.width;
        // The tile technique must come back as given, since the factory takes it from the base
        // fill it checks with.
        EXPECT_EQ(fill->technique(), RVDImageFillTechniqueTile);
    }
    EXPECT_FALSE(RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData(nullptr, 0, nullptr, {}, nullptr));
    EXPECT_EQ(RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData(data.get(), 99, nullptr, {}, nullptr)
                  ->technique(),
              RVDImageFillTechniqueNatural) << "an unknown technique is the natural size";
}
