/*
 * Checks the values that the configuration hands out for five window sizes, the reading of values
 * by selector name, and the cache that holds them until it is invalidated. The first two tests use
 * a ready-made display environment of a fixed size as the context. The last one brings its own
 * environment class, because the cache shows only when the window changes under a configuration
 * that already exists.
 */
#include "app/textbook/navigation/HXFlowTOCConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationTesting.h"

#include <gtest/gtest.h>

namespace {

// A window whose size can change, as a rotation changes it.
class TRotatingEnvironment : public OBObject, public UXTraitEnvironment {
public:
    // The function-local static registers the class on the first call only. The two exposed names
    // let a configuration, which knows its context as a plain object, reach the bounds and the
    // traits.
    static Ref<TRotatingEnvironment> make(GFSize size) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TRotatingEnvironment, OBObject>("THXRotatingEnvironment")
                .factory({})
                .exposed("vx_frameEnvironmentBounds", &TRotatingEnvironment::vx_frameEnvironmentBounds)
                .exposed("traitCollection", &TRotatingEnvironment::traitCollection)
                .adopts("VXFrameEnvironment")
                .adopts("UXTraitEnvironment");
            return true;
        }();
        (void)once;
        Ref<TRotatingEnvironment> e = adopt(new TRotatingEnvironment());
        e->setSize(size);
        return e;
    }
    // Size and traits change together, so that the display class and the orientation describe the
    // same window.
    void setSize(GFSize size) {
        _size = size;
        _traits = UXTraitCollection::traitCollectionForWindowSize(size, UXUserInterfaceIdiomPad, 2);
    }
    GFRect vx_frameEnvironmentBounds() const { return {{0, 0}, _size}; }
    Ref<UXTraitCollection> traitCollection() const override { return _traits; }
    void traitCollectionDidChange(UXTraitCollection*) override {}

private:
    GFSize _size;
    Ref<UXTraitCollection> _traits;
};

// Divided in single precision and then widened: the exact comparisons below would fail against
// 142.0 / 255 worked out in double precision.
constexpr double kGrey142 = double(142.0f / 255.0f);

// Runs each window through the same getters. The 2000 by 1500 window expects zeros and false, so
// an unmatched layout must give defaults; the two large tablet rows differ in just two margins,
// 180 in landscape and 38 in portrait.
TEST(HXFlowTOCConfiguration, ValuesFollowTheLayoutOfTheWindow) {
    struct Case {
        const char* name;
        GFSize window;
        double cellHeight, chapterFont, ordinalLeft, discloseRight, pageNumberWidth, pageNumberLeft;
        double w1, w2, w3, ordinalWhite, separatorWhite;
        bool constrain, multiLevel, dynamicWidth;
    } cases[] = {
        {"tablet full screen", {768, 1024}, 44, 17, 75, 75, 54, 0, 35, 45, 25, kGrey142, 201, true, true, false},
        {"tablet window of compact width", {320, 1024}, 55, 16, 20, 12, 0, 10, 0, 0, 0, kGrey142, 201, true, false, true},
        {"large tablet landscape", {1366, 1024}, 75, 20, 180, 180, 54, 0, 65, 75, 55, 0.6, 230, false, true, false},
        {"large tablet portrait", {1024, 1366}, 75, 20, 38, 38, 54, 0, 65, 75, 55, 0.6, 230, false, true, false},
        {"no display class: nothing matches", {2000, 1500}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TDisplayEnvironment> environment = TDisplayEnvironment::make(c.window, UXUserInterfaceIdiomPad);
        Ref<HXFlowTOCConfiguration> configuration = HXFlowTOCConfiguration::makeWithContext(environment.get());
        EXPECT_EQ(configuration->cellHeight(), c.cellHeight);
        EXPECT_EQ(configuration->chapterLabelFontSize(), c.chapterFont);
        EXPECT_EQ(configuration->ordinalNumberLeftMargin(), c.ordinalLeft);
        EXPECT_EQ(configuration->discloseButtonRightMargin(), c.discloseRight);
        EXPECT_EQ(configuration->pageNumberWidth(), c.pageNumberWidth);
        EXPECT_EQ(configuration->pageNumberLeftMargin(), c.pageNumberLeft);
        EXPECT_EQ(configuration->ordinalWidthLevel1(), c.w1);
        EXPECT_EQ(configuration->ordinalWidthLevel2(), c.w2);
        EXPECT_EQ(configuration->ordinalWidthLevel3(), c.w3);
        EXPECT_EQ(configuration->ordinalNumberColorWhite(), c.ordinalWhite);
        EXPECT_EQ(configuration->separatorColorWhite(), c.separatorWhite);
        EXPECT_EQ(configuration->constrainTableWidthToLegacySlabetWidth(), c.constrain);
        EXPECT_EQ(configuration->multiLevelIndent(), c.multiLevel);
        EXPECT_EQ(configuration->pageNumberDynamicWidth(), c.dynamicWidth);
        EXPECT_EQ(configuration->context().get(), environment.get());
    }
}

// Covers getters that the case table above leaves out, and reads two values through the runtime,
// so a getter missing from the registration fails here even if the C++ call works.
TEST(HXFlowTOCConfiguration, ValuesRegisteredInEveryLayoutAndReadByName) {
    Ref<TDisplayEnvironment> compact = TDisplayEnvironment::make({320, 1024}, UXUserInterfaceIdiomPad);
    Ref<HXFlowTOCConfiguration> configuration = HXFlowTOCConfiguration::makeWithContext(compact.get());
    EXPECT_EQ(configuration->ordinalNumberRightMarginSection(), 15);
    EXPECT_EQ(configuration->ordinalNumberRightMarginChapter(), 10);
    EXPECT_EQ(configuration->discloseButtonRadius(), 12.5);
    EXPECT_EQ(configuration->viewTopToTocTableMargin(), 150);
    EXPECT_EQ(configuration->headerImageToTocTableMargin(), 0);
    EXPECT_EQ(obSend<double>(configuration.get(), obSel("sectionLabelFontSize")), 15);
    EXPECT_EQ(obSend<bool>(configuration.get(), obSel("pageNumberDynamicWidth")), true);
}

TEST(HXFlowTOCConfiguration, ARotationChangesTheMarginsOnlyOnceInvalidated) {
    Ref<TRotatingEnvironment> window = TRotatingEnvironment::make({1366, 1024});
    Ref<HXFlowTOCConfiguration> configuration = HXFlowTOCConfiguration::makeWithContext(window.get());
    EXPECT_EQ(configuration->ordinalNumberLeftMargin(), 180);
    // Swapping the sides turns landscape into portrait without telling the configuration, so the
    // next read still gives 180 and the one after `invalidate` gives 38.
    window->setSize({1024, 1366});
    EXPECT_EQ(configuration->ordinalNumberLeftMargin(), 180) << "cached";
    configuration->invalidate();
    EXPECT_EQ(configuration->ordinalNumberLeftMargin(), 38);
    EXPECT_EQ(configuration->discloseButtonRightMargin(), 38);
}

}  // namespace
