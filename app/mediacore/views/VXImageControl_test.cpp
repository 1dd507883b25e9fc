/*
 * Checks which values the control accepts, where the hairlines lie and how the mirror strip is
 * placed and faded. Each test gives the view a 100 by 100 frame before setting a value, because
 * the layout is computed from the bounds at that moment. The 200 by 100 picture is fitted to 100
 * by 50, between y 25 and 75, and the expected frames follow from that.
 */
#include "app/mediacore/views/VXImageControl.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTesting.h"

class VXImageControlTest : public UXToolkitTest {
protected:
    Ref<UXImage> picture(GFSize size) { return imageWithSolidColor_atSize(UXColor::redColor().get(), size); }
};

TEST_F(VXImageControlTest, ImagesAndDataAreShownOtherValuesIgnored) {
    Ref<VXImageControl> control = VXImageControl::make();
    control->view()->setFrame({{0, 0}, {100, 100}});
    Ref<UXImage> wide = picture({200, 100});
    control->setValue(OBValue(Ref<OBObject>(wide)));
    EXPECT_EQ(control->image(), wide);
    // A string is neither data nor an image, so setValue() returns before storing it and value()
    // still holds the image object.
    control->setValue(OBValue("not a picture"));
    EXPECT_EQ(control->image(), wide);
    EXPECT_TRUE(control->value().isObject());

    OBData png = UXImagePNGRepresentation(picture({10, 20}).get());
    control->setValue(OBValue(png));
    ASSERT_TRUE(control->image());
    EXPECT_EQ(control->image()->size(), (GFSize{10, 20}));
}

TEST_F(VXImageControlTest, StrokeFramesTheFittedPicture) {
    Ref<VXImageControl> control = VXImageControl::make();
    control->view()->setFrame({{0, 0}, {100, 100}});
    // Only sets a flag; the setValue() below is what runs updateStroke().
    control->setShowStroke(true);
    control->setValue(OBValue(Ref<OBObject>(picture({200, 100}))));
    std::vector<GFRect> frames;
    // The mirror is a subview too and is left out. The rest come in the order updateStroke() adds
    // them.
    for (const auto& v : control->view()->subviews())
        if (v.get() != control->reflection()) frames.push_back(v->frame());
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], (GFRect{{0, 25}, {1, 49}}));    // left
    EXPECT_EQ(frames[1], (GFRect{{99, 25}, {1, 49}}));   // right
    EXPECT_EQ(frames[2], (GFRect{{0, 25}, {100, 1}}));   // top
    EXPECT_EQ(frames[3], (GFRect{{0, 74}, {100, 1}}));   // bottom
    control->setShowStroke(false);
    // Needed to take the lines away, leaving the mirror as the one subview.
    control->updateStroke();
    EXPECT_EQ(control->view()->subviews().size(), 1u);
}

TEST_F(VXImageControlTest, ReflectionSitsBelowTheWidePictureAndFades) {
    Ref<VXImageControl> control = VXImageControl::make();
    control->view()->setFrame({{0, 0}, {100, 100}});
    control->setValue(OBValue(Ref<OBObject>(picture({200, 100}))));
    EXPECT_TRUE(control->showsReflection());
    EXPECT_EQ(control->reflection()->frame(), (GFRect{{0, 75}, {100, 100}}));
    Ref<UXImage> mirror = control->reflection()->image();
    ASSERT_TRUE(mirror);
    GFPixel nearLine = mirror->gfImage()->pixelAt(50, 0);
    // Row 20 mirrors view row 75 - 20 = 55, still inside the picture, so the lower alpha comes
    // from the fade and not from empty space.
    GFPixel farEnd = mirror->gfImage()->pixelAt(50, 20);
    EXPECT_GT(nearLine.alpha, 200);
    EXPECT_GT(nearLine.red, 200);
    EXPECT_LT(farEnd.alpha, nearLine.alpha);
    control->setShowsReflection(false);
    EXPECT_FALSE(control->showsReflection());
}
