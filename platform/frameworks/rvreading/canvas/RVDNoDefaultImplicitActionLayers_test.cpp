#include "RVDNoDefaultImplicitActionGradientLayer.h"

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"

#include <gtest/gtest.h>

TEST(RVDNoDefaultImplicitActionLayer, ChangesShowAtOnceWhereThePlatformsLayersAnimate) {
    struct Case { const char* name; Ref<UXLayer> layer; bool animates; };
    const std::vector<Case> cases = {
        {"plain", UXLayer::make(), true},
        {"engine", RVDNoDefaultImplicitActionLayer::make(), false},
        {"shape", RVDNoDefaultImplicitActionShapeLayer::make(), false},
        {"gradient", RVDNoDefaultImplicitActionGradientLayer::make(), false},
    };
    for (const Case& c : cases) {
        for (const char* key : {"position", "opacity", "bounds"})
            EXPECT_EQ(c.layer->actionForKey(key) != nullptr, c.animates) << c.name << " " << key;
    }
}
