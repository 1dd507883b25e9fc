/*
 * Builds a small picture document in memory, lays it out offscreen and checks how the picture's
 * rep answers: its press action and hit tests, the white put behind it, its panel line counts and
 * its expanded state. Tests fill in a Picture, change its info, theme or controller, and only then
 * call make(), because the rep is created from the layout that make() validates. Cases that differ
 * only in values are tables of rows, and several expectations stream the row so that a failure
 * names it.
 */
#include "HXImageRep.h"

#include "app/textbook/layout/HXImageLayout.h"
#include "app/textbook/layout/HXOffscreenLayoutController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXAnimationController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

namespace {
// Answers the inversion question through runtime dispatch: the method is found by its registered
// selector, not through a C++ virtual.
class TInvertingTheme : public HXThemeProvider {
public:
    static Ref<HXThemeProvider> make() {
        // The static initializer runs its lambda on the first call only, so the class is
        // registered once, before its first instance, however many providers are made.
        static bool registered = [] {
            OBRegistry::shared()
                .def<TInvertingTheme, HXThemeProvider>("TImageRepInvertingTheme")
                .dispatched("shouldInvertContent", &TInvertingTheme::impl_shouldInvertContent);
            return true;
        }();
        (void)registered;
        return adopt(new TInvertingTheme());
    }

private:
    bool impl_shouldInvertContent() { return true; }
};

// A picture file drawn in the test: opaque, or clear with a square in the middle.
Ref<RVPData> pictureData(RVPObjectContext* context, bool transparent) {
    // The clear variant leaves 10 points unpainted at the left and right and 5 at the top and
    // bottom of the 40 by 20 picture.
    Ref<GFImage> image = GFImage::makeByDrawing({40, 20}, 1, !transparent, [&](GFContext& c) {
        c.setFillColorRGBA(0.2, 0.4, 0.6, 1);
        c.fillRect(transparent ? GFRect{{10, 5}, {20, 10}} : GFRect{{0, 0}, {40, 20}});
    });
    // PNG keeps the alpha channel, so the clear border is still there when the data is read back.
    return RVPData::makeWithData_filename_context(image->pngData(), "picture.png", context);
}

// Members are built in this order and destroyed in reverse: the context comes first because the
// root and info are made from it, and the rep goes first at the end.
struct Picture {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXImageInfo> info;
    Ref<HXOffscreenLayoutController> controller = HXOffscreenLayoutController::make();
    Ref<HXImageRep> rep;

    explicit Picture(GFSize size = {100, 50}, bool transparent = false) {
        // The laid-out size is separate from the 40 by 20 image file, so a test can ask for 1000
        // by 700 without drawing a larger picture.
        info = HXImageInfo::makeWithContext_geometry_imageData(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size), pictureData(context.get(), transparent));
    }
    ~Picture() {
        // Lays out an empty list while the info, root and context are still alive; the members are
        // destroyed only after this body.
        controller->setInfos({});
        controller->validateLayouts();
    }
    HXImageRep& make() {
        // The layout is looked up below, so the info has to be set and validated first.
        controller->setInfos({info});
        controller->validateLayouts();
        // RVDRep picks the rep class from the layout, and the cast checks that it picked
        // HXImageRep. The temporary lives to the end of the statement, so the new Ref holds the
        // rep before the temporary lets go.
        rep = Ref<HXImageRep>(dynamic_cast<HXImageRep*>(
            RVDRep::newRepForLayout_canvas(controller->layoutForInfo(info.get()), nullptr).get()));
        EXPECT_TRUE(rep);
        // There is no canvas here to pass the layout on, so the update is made by hand.
        rep->updateFromLayout();
        return *rep;
    }
};
}  // namespace

TEST(HXImageRep, PressesOpenThePopUpTheLinkOrNothing) {
    struct Row {
        bool popUp, link, compact;
        int64_t action;
        bool hitTestable;
    };
    // A pop-up wins over a link, and compact width turns its popover into an expanded
    // presentation. A link alone still gives a press action but does not make the rep hit-testable
    // by itself.
    const Row rows[] = {
        {true, false, false, HXImageRep::ShowPopover, true},
        {true, true, false, HXImageRep::ShowPopover, true},
        {true, false, true, HXImageRep::PresentExpanded, true},
        {false, true, false, HXImageRep::FollowHyperlink, false},
        {false, false, false, HXImageRep::None, false},
    };
    for (const Row& row : rows) {
        Picture picture;
        if (row.popUp) picture.info->setPopUpInfo(adopt(new OBObject()).get());
        if (row.link) picture.info->setHyperlinkURL("https://example.invalid/figure");
        picture.controller->setLayoutIsCompactWidth(row.compact);
        HXImageRep& rep = picture.make();
        EXPECT_EQ(rep.pressableAction(), row.action) << row.popUp << row.link << row.compact;
        EXPECT_EQ(rep.wantsPressAction(), row.action != HXImageRep::None);
        EXPECT_EQ(rep.p_shouldHitTest(), row.hitTestable);
        // The default picture is 100 by 50, so (50, 25) is its centre and (150, 25) lies 50 past
        // its right edge.
        EXPECT_EQ(rep.containsPoint({50, 25}), row.hitTestable);
        EXPECT_FALSE(rep.containsPoint({150, 25}));
        // Inside its bounds a linked picture is hit even where the base finds nothing.
        const bool hit = row.hitTestable || row.link;
        EXPECT_EQ(rep.hitRep({50, 25}), hit ? &rep : nullptr);
        EXPECT_EQ(rep.hitRep({150, 25}), nullptr);
        // No widget base here: the press handler is decided once, as none.
        EXPECT_EQ(rep.pressableHandler(), nullptr);
        // Read after pressableHandler() has been asked, the flag tells a settled null from a
        // handler not yet asked for.
        EXPECT_TRUE(rep.createdPressableHandler());
    }
}

TEST(HXImageRep, ATransparentPictureOnAnInvertingThemeIsBackedWithWhite) {
    struct Row {
        bool transparent, inverting, white;
    };
    // Only the first row has both conditions; the other two drop one each, to show that neither is
    // enough alone.
    const Row rows[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Row& row : rows) {
        Picture picture({100, 50}, row.transparent);
        if (row.inverting) picture.root->setThemeProvider(TInvertingTheme::make());
        // The theme was set on picture.root, so the row means something only if the info reports
        // that same root.
        ASSERT_EQ(picture.info->documentRoot().get(), picture.root.get());
        HXImageRep& rep = picture.make();
        const Ref<GFColor>& background = rep.layer()->backgroundColor();
        EXPECT_EQ(bool(background), row.white) << row.transparent << row.inverting;
        if (background) {
            EXPECT_TRUE(background->isEqual(GFColor::white().get()));
        }
    }
}

TEST(HXImageRep, OnlyPicturesBelowTheStageSizeMeetItsRequirement) {
    // Falling short in one dimension is enough: 959 by 700 fails only on width and 1000 by 659
    // only on height. The limit itself, 960 by 660, does not count as below.
    const std::pair<GFSize, bool> rows[] = {
        {{1000, 700}, false}, {{959, 700}, true}, {{1000, 659}, true}, {{960, 660}, false}};
    for (auto [size, meets] : rows) {
        Picture picture(size);
        EXPECT_EQ(picture.make().meetsStageDimensionRequirementForExpanded(), meets) << size.width << "x" << size.height;
    }
}

TEST(HXImageRep, TheDescriptionPanelShowsFewerLinesUntilItIsExpanded) {
    struct Row {
        bool compactHeight, compactWidth;
        int64_t lines;
    };
    // Compact height is decisive: with both flags set the answer is 2, not 5. With neither, the
    // caller's default of 9 comes back.
    const Row rows[] = {{true, false, 2}, {false, true, 5}, {true, true, 2}, {false, false, 9}};
    for (const Row& row : rows) {
        Picture picture;
        picture.controller->setLayoutIsCompactHeight(row.compactHeight);
        picture.controller->setLayoutIsCompactWidth(row.compactWidth);
        HXImageRep& rep = picture.make();
        EXPECT_EQ(rep.expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 9), row.lines);
        // The limits belong to panel 1; panel 2 gets the default even in the compact rows.
        EXPECT_EQ(rep.expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 2, 9), 9);
        // Once expanded, panel 1 returns the default too, so the first row goes from 2 lines to 9.
        rep.p_togglePanelDescriptionExpanded();
        EXPECT_TRUE(rep.panelDescriptionExpanded());
        EXPECT_EQ(rep.expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 9), 9);
    }
}

TEST(HXImageRep, ExpandedAnswersComeFromItsLayout) {
    Picture picture;
    HXImageRep& rep = picture.make();
    EXPECT_FALSE(rep.isExpanded());
    EXPECT_FALSE(rep.isFreeTransformInProgress());
    EXPECT_TRUE(GFAffineTransformEqualToTransform(rep.freeTransform(), GFAffineTransformIdentity));
    // A null rect says there is no target frame, which a zero-sized rect at the origin would not.
    EXPECT_TRUE(GFRectIsNull(rep.ftcTargetFrame()));
    EXPECT_EQ(rep.expandedAppearance(), 1);
    EXPECT_EQ(rep.expandedContentDrawableToPresent(), picture.info.get());
    EXPECT_EQ(rep.targetLayer(), rep.layer());
    // Asked on the class with no info, so here the reflowable flag alone decides.
    EXPECT_TRUE(HXImageRep::expandedAllowsPresentationInExpandedForInfo_isReflowablePresentation(nullptr, true));
    EXPECT_FALSE(HXImageRep::expandedAllowsPresentationInExpandedForInfo_isReflowablePresentation(nullptr, false));
}

TEST(HXImageRep, ItsExpandAnimationIsMadeOnceWithTheRepAsSourceAndObserver) {
    Picture picture;
    HXImageRep& rep = picture.make();
    auto* controller = dynamic_cast<HXAnimationController*>(rep.animationController());
    ASSERT_TRUE(controller);
    // A second request must give the same object, not a new controller.
    EXPECT_EQ(rep.animationController(), controller);
    EXPECT_EQ(controller->source(), &rep);
    // Asserted, not just expected, because the next line indexes the first observer.
    ASSERT_EQ(controller->observers().size(), 1u);
    EXPECT_EQ(controller->observers()[0].get(), &rep);
    // The animation layer it would move is the rep's own.
    EXPECT_EQ(controller->animationLayer(), rep.pressableAnimationLayer());
    rep.animationControllerDidPresent(controller);
    // Only a non-null answer is required after presenting, so a controller made anew would pass as
    // well.
    EXPECT_NE(rep.animationController(), nullptr);
}
