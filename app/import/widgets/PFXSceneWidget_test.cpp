/*
 * Reads 3-D widgets from HTML strings and checks the scene found inside the resulting frame. One
 * test covers geometry, preview, title and idle rotation together; the other runs through the
 * rotation types one read at a time.
 */
#include "app/import/widgets/PFXSceneWidget.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::png;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// Goes through the frame because the scene is its stage drawable, not a drawable of the body. Null
// means either no frame or a frame whose stage holds something else.
HXWSceneInfo* sceneOf(const WidgetRead& read) {
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    return frame ? dynamic_cast<HXWSceneInfo*>(frame->stageDrawable()) : nullptr;
}

TEST(PFXSceneWidget, TheSceneStandsInAFrameWithItsPreviewAndRotation) {
    // The image has to be supplied as a package file as well as named in the markup, and its path
    // in the package includes the document's folder, OPS.
    WidgetRead read(widget("3D",
                           "title=\"Cell\" data-stage-geometry=\"affineGeometry(200, 100, 1, 0, 0, 1, 100, 50)\" "
                           "data-auto-rotate-when-idle=\"yes\" data-rotation-type=\"horizontal\"",
                           "<img src=\"p.png\" data-preview=\"yes\" style=\"position:absolute;left:130px;top:70px\" width=\"40\" "
                           "height=\"30\"/>"),
                    2.2, {{"OPS/p.png", png(40, 30)}});
    HXWSceneInfo* scene = sceneOf(read);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->idleAnimationBehavior(), 1);
    EXPECT_EQ(scene->rotationConstraints(), 2);
    // The 100 is the horizontal offset in the stage geometry's seventh argument, which shows that
    // the scene sits on the stage and not on the widget's geometry.
    EXPECT_EQ(scene->geometry()->position().x, 100);
    auto* frame = read.first<HXWDrawablesWidgetInfo>(read.paginated());
    EXPECT_EQ(frame->accessibilityDescriptions().at("widgetTitle"), "Cell");
    ASSERT_TRUE(scene->placeholderImage());
    // Moving the preview into stage coordinates builds a new geometry for it; the width of 40 has
    // to survive that.
    EXPECT_EQ(scene->placeholderImage()->geometry()->size().width, 40);
}

TEST(PFXSceneWidget, RotationTypes) {
    struct Case {
        const char* type;
        int32_t constraints;
    } cases[] = {{"free-rotate", 0}, {"both", 1}, {"horizontal", 2}};
    for (const Case& c : cases) {
        // Only the rotation type is set, so a scene must also come out without a stage geometry, a
        // preview or a title.
        WidgetRead read(widget("3D", std::string("data-rotation-type=\"") + c.type + "\"", ""));
        ASSERT_TRUE(sceneOf(read)) << c.type;
        EXPECT_EQ(sceneOf(read)->rotationConstraints(), c.constraints) << c.type;
    }
}

}  // namespace
