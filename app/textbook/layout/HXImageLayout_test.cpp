#include "HXImageLayout.h"

#include "HXOffscreenLayoutController.h"

#include "app/textbook/model/HXImageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {
// What a widget host answers a picture laid out for it.
class TWidgetHost : public OBObject {
public:
    int64_t mode = 0;
    bool compactFlow = false, reflowable = false;
    GFRect bounds{{0, 0}, {1000, 800}};
    // The argument is ignored in these answers: a host here serves one picture, and a test changes
    // its fields directly.
    int64_t widgetLayoutMode(OBObject*) { return mode; }
    bool widgetLayoutIsCompactFlow(OBObject*) { return compactFlow; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) { return reflowable; }
    GFRect widgetLayoutBounds() { return bounds; }
    static Ref<TWidgetHost> make() {
        // A function-local static runs the registration once for the process, however many hosts
        // the tests make.
        static bool registered = [] {
            OBRegistry::shared()
                .def<TWidgetHost, OBObject>("TImageLayoutWidgetHost")
                .exposed("widgetLayoutMode:", &TWidgetHost::widgetLayoutMode)
                .exposed("widgetLayoutIsCompactFlow:", &TWidgetHost::widgetLayoutIsCompactFlow)
                .exposed("widgetLayoutIsReflowablePresentation:", &TWidgetHost::widgetLayoutIsReflowablePresentation)
                .exposed("widgetLayoutBounds", &TWidgetHost::widgetLayoutBounds);
            return true;
        }();
        (void)registered;
        return adopt(new TWidgetHost());
    }
};

// Members are built in order: the info needs the context, and the constructor body then hands the
// info to the controller.
struct Picture {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXImageInfo> info = HXImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({50, 60}, {100, 50}), nullptr);
    Ref<HXOffscreenLayoutController> controller = HXOffscreenLayoutController::make();
    Ref<TWidgetHost> host = TWidgetHost::make();

    explicit Picture(bool inGroup = false) {
        if (inGroup) {
            // The group sits at the origin with no angle, so the picture keeps the same place on
            // the canvas as without it; only its parent layout differs.
            Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 400}));
            group->addChildInfo(info);
            controller->setInfos({group});
        } else {
            controller->setInfos({info});
        }
        // Layouts are built here, which is why layout() can be asked for straight after
        // construction.
        controller->validateLayouts();
    }
    // Emptying the controller and validating again takes the layouts down while the host, the info
    // and the context are still alive.
    ~Picture() {
        controller->setInfos({});
        controller->validateLayouts();
    }
    HXImageLayout* layout() const { return dynamic_cast<HXImageLayout*>(controller->layoutForInfo(info.get())); }
    // Validates before reading, because setDelegate only invalidates the frame; without this the
    // geometry from before the delegate was set could be read.
    GFRect frame() {
        controller->validateLayouts();
        return layout()->geometry()->frame();
    }
};
}  // namespace

TEST(HXImageLayout, TheHostsModeDecidesExpandedAndIntroMedia) {
    struct Row {
        bool withHost;
        int64_t mode;
        bool expanded, introMedia;
    };
    // Mode 3 is a value the layout does not know: it must behave like mode 0 and leave the picture
    // unexpanded.
    const Row rows[] = {{false, 0, false, false}, {true, 0, false, false}, {true, 1, true, false},
                        {true, 2, true, true},    {true, 3, false, false}};
    for (const Row& row : rows) {
        Picture picture;
        ASSERT_TRUE(picture.layout());
        const GFRect own = picture.frame();
        // The mode is set before the delegate is attached: writing the field tells the layout
        // nothing, while setDelegate invalidates the frame that was just computed.
        picture.host->mode = row.mode;
        if (row.withHost) picture.layout()->setDelegate(picture.host.get());
        EXPECT_EQ(picture.layout()->isExpanded(), row.expanded) << row.mode;
        EXPECT_EQ(picture.layout()->isIntroMedia(), row.introMedia) << row.mode;
        EXPECT_FALSE(picture.layout()->isCompactFlowPresentation());
        if (!row.expanded) {
            EXPECT_TRUE(GFRectEqualToRect(picture.frame(), own)) << row.mode;
        }
    }
}

TEST(HXImageLayout, AnExpandedPictureFillsTheHostsBoundsInsetByTheScreensSize) {
    struct Row {
        int64_t mode;
        bool compactHeight, compactWidth;
        double inset;
    };
    // Mode 2 has no inset whatever the screen; in mode 1 either compact dimension alone is enough
    // to bring 32 down to 10.
    const Row rows[] = {{2, false, false, 0}, {2, true, true, 0}, {1, false, false, 32},
                        {1, true, false, 10}, {1, false, true, 10}};
    for (const Row& row : rows) {
        Picture picture;
        picture.controller->setLayoutIsCompactHeight(row.compactHeight);
        picture.controller->setLayoutIsCompactWidth(row.compactWidth);
        picture.host->mode = row.mode;
        picture.layout()->setDelegate(picture.host.get());
        EXPECT_TRUE(picture.layout()->isInRoot());
        EXPECT_EQ(picture.layout()->p_insetAmount(), row.inset);
        // 100 × 50 fitted to the width of the inset bounds, centred.
        const GFRect frame = picture.frame();
        EXPECT_NEAR(frame.origin.x, row.inset, 1e-9) << row.mode << row.compactHeight << row.compactWidth;
        // With an inset of 32 the width is 1000 - 64 = 936 and the height 468, which fits in 800 -
        // 64 = 736, so the width is the limit; with 10 they are 980 and 490.
        EXPECT_NEAR(frame.size.width, 1000 - 2 * row.inset, 1e-9);
        EXPECT_NEAR(frame.size.height, (1000 - 2 * row.inset) / 2, 1e-9);
    }
}

TEST(HXImageLayout, AnExpandedPictureInsideAGroupKeepsItsOwnPlace) {
    Picture picture(/*inGroup=*/true);
    ASSERT_TRUE(picture.layout());
    const GFRect own = picture.frame();
    picture.host->mode = 1;
    picture.layout()->setDelegate(picture.host.get());
    // Still expanded by its mode, but its parent is the group's layout, so the geometry stays the
    // picture's own rather than the host's bounds.
    EXPECT_TRUE(picture.layout()->isExpanded());
    EXPECT_FALSE(picture.layout()->isInRoot());
    EXPECT_TRUE(GFRectEqualToRect(picture.frame(), own));
}

TEST(HXImageLayout, RotationScalesByTheSmallerGrowthOfTheExpandedFrame) {
    Picture picture;
    // The host's mode stays 0: the scale is worked out from the two sizes passed in, not from the
    // current frame.
    picture.layout()->setDelegate(picture.host.get());
    // 100 × 50 in 936 × 736 is 936 × 468; in 736 × 936 it is 736 × 368.
    EXPECT_DOUBLE_EQ(picture.layout()->scaleForCenteredAutoRotateFromSize_toSize_scale({1000, 800}, {800, 1000}, 2),
                     double(float(736.0 / 936.0)));
    // An old size with no room left (the inset eats it) gives 1.
    EXPECT_EQ(picture.layout()->scaleForCenteredAutoRotateFromSize_toSize_scale({0, 800}, {800, 1000}, 1), 1);
    // 64 - 2 × 32 leaves a width of exactly 0, the edge at which a ratio would divide by zero.
    EXPECT_EQ(picture.layout()->scaleForCenteredAutoRotateFromSize_toSize_scale({64, 800}, {800, 1000}, 1), 1);
}

TEST(HXImageLayout, TheInfoNamesTheTextbooksLayoutAndRep) {
    Picture picture;
    EXPECT_EQ(picture.info->layoutClass(), obClassNamed("HXImageLayout"));
    EXPECT_EQ(picture.info->repClass(), obClassNamed("HXImageRep"));
}
