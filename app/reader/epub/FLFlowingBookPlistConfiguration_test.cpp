/*
 * Checks the reader's layout metrics by posing as phones and tablets of known size and comparing
 * the results with worked numbers. The fixture swaps the shared device model and the main screen's
 * orientation, and each test then makes a configuration and sets its layout before reading
 * metrics. The tests cover single pages, spreads, scroll layouts, the contents, the font size
 * classes and the independence of a copy. Device and screen are shared state, so the fixture puts
 * them back after each test.
 */
#include "FLFlowingBookPlistConfiguration.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class LayoutConfigurationTest : public UXToolkitTest {
protected:
    // Taken when the fixture is constructed, before a test can change the device, so that TearDown
    // has the real model to restore.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    void TearDown() override {
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(saved);
        UXToolkitTest::TearDown();
    }
    void onDevice(PSDeviceIdiom idiom, double width, double height, bool landscape) {
        // Starts from the saved model, so a second call in one test inherits nothing from the
        // first. The width and height are the portrait ones even for landscape, which is set
        // separately on the screen.
        PSDeviceModel m = saved;
        m.idiom = idiom;
        m.screenWidth = width;
        m.screenHeight = height;
        PSDevice::currentDevice()->setModel(m);
        UXScreen::mainScreen()->setInterfaceOrientation(landscape ? UXInterfaceOrientationLandscapeLeft
                                                                  : UXInterfaceOrientationPortrait);
    }
};

// Writes a frame as "x,y,width,height" in whole points. The casts drop fractions, so 24.9 and 24
// read the same and these comparisons are exact to the point only.
std::string text(GFRect r) {
    return std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + "," +
           std::to_string(int(r.size.width)) + "," + std::to_string(int(r.size.height));
}

}  // namespace

TEST_F(LayoutConfigurationTest, MetricsFollowTheDeviceOrientationAndLayout) {
    struct Case {
        const char* name;
        PSDeviceIdiom idiom;
        bool landscape;
        uint64_t layout;
        double gutter, footer;
        GFSize layoutSize;
        bool spreads;
        std::string scrubber;  // x,y,w,h with the status bar taken out where it counts
        double callout;
    };
    // The widths follow from the gutters: 375 - 2 * 24 = 327 on the upright phone and 768 - 2 * 60
    // = 648 on the upright tablet. A spread page on the turned tablet has half the screen less the
    // gutter and half a gutter: 512 - 64 - 32 = 416. The same tablet scrolling vertically has one
    // page, 1024 - 2 * 64 = 896.
    const Case cases[] = {
        {"phone portrait", PSDeviceIdiomPhone, false, 1, 24, 37, {327, 660}, false, "24,760,327,30", 327},
        {"phone landscape", PSDeviceIdiomPhone, true, 1, 44, 21, {724, 299}, false, "44,339,724,30", 403},  // regular width
        {"tablet portrait", PSDeviceIdiomPad, false, 1, 60, 59, {648, 868}, false, "60,948,648,34", 403},
        {"tablet landscape", PSDeviceIdiomPad, true, 1, 64, 53, {416, 626}, true, "64,698,896,34", 403},
        {"tablet landscape, vertical scroll", PSDeviceIdiomPad, true, 2, 64, 50, {896, 704}, false, "", 403},
        {"phone portrait, sideways scroll", PSDeviceIdiomPhone, false, 3, 0, 44, {375, 764}, false, "20,738,335,30", 315},
    };
    for (const Case& c : cases) {
        if (c.idiom == PSDeviceIdiomPad) onDevice(c.idiom, 768, 1024, c.landscape);
        else onDevice(c.idiom, 375, 812, c.landscape);
        Ref<FLFlowingBookPlistConfiguration> configuration = FLFlowingBookPlistConfiguration::make();
        configuration->setLayout(c.layout);
        // Layouts 2 and 3 scroll and 1 does not. Setting the layout must carry that to the
        // environment, since the list chooses its values by it.
        EXPECT_EQ(configuration->bookEnviroment()->scroll(), c.layout != 1) << c.name;
        EXPECT_EQ(configuration->gutterWidth(), c.gutter) << c.name;
        EXPECT_EQ(configuration->footerToolbarHeight(), c.footer) << c.name;
        EXPECT_EQ(configuration->layoutSize().width, c.layoutSize.width) << c.name;
        EXPECT_EQ(configuration->layoutSize().height, c.layoutSize.height) << c.name;
        EXPECT_EQ(configuration->hasSpreadPages(), c.spreads) << c.name;
        if (!c.scrubber.empty()) {
            EXPECT_EQ(text(configuration->scrubberFrame()), c.scrubber) << c.name;
        }
        EXPECT_EQ(configuration->scrubberCalloutWidth(), c.callout) << c.name;
        EXPECT_EQ(configuration->headerFrame().origin.y, configuration->enviroment()->statusBarHeight()) << c.name;
        // No page starts under the status bar and the toolbar.
        if (c.layout == 1) {
            EXPECT_GE(configuration->contentInsets().top, GFRectGetMaxY(configuration->headerFrame())) << c.name;
        }
    }
}

TEST_F(LayoutConfigurationTest, ASpreadSplitsTheToolbarsAndPagesAtTheGutter) {
    onDevice(PSDeviceIdiomPad, 768, 1024, true);
    Ref<FLFlowingBookPlistConfiguration> c = FLFlowingBookPlistConfiguration::make();
    c->setLayout(1);
    ASSERT_TRUE(c->hasSpreadPages());
    // The second page takes the right half of the 1024 wide screen, and the top toolbars below
    // meet at the same x of 512.
    EXPECT_EQ(text(c->secondaryContentContainerFrame()), "512,0,512,768");
    EXPECT_EQ(text(c->topLeftToolbarFrame()), "0,0,512,50");
    EXPECT_EQ(text(c->topRightToolbarFrame()), "512,0,512,50");
    // The bottom toolbars mirror each other: the left one runs from 44 to 500 and the right one
    // from 524 to 980, each 44 from the screen edge and 12 from the middle. Their y is 0 although
    // the footer itself starts at 768 - 53 = 715.
    EXPECT_EQ(text(c->bottomLeftToolbarFrame()), "44,0,456,53");
    EXPECT_EQ(text(c->bottomRightToolbarFrame()), "524,0,456,53");
    EXPECT_EQ(text(c->footerFrame()), "0,715,1024,53");
    // One page of the spread takes half the gutter on its inner side.
    EXPECT_EQ(text(c->insetContentViewFromContentContainerFrame_isPrimary(GFRectMake(0, 0, 512, 768), true)),
              "64,72,416,626");
    // On the second page the narrow inset is on the left: 512 + 32 = 544, and the page ends at 544
    // + 416 = 960, a full gutter of 64 before the screen edge.
    EXPECT_EQ(text(c->insetContentViewFromContentContainerFrame_isPrimary(c->secondaryContentContainerFrame(), false)),
              "544,72,416,626");
    // The contents are spread too, but not in a scroll layout, whatever the list says.
    c->setShowingTOC(true);
    EXPECT_TRUE(c->tocHasSpreadPages());
    c->setLayout(2);
    // While the contents are showing, this answers for them and not for the book's pages.
    EXPECT_FALSE(c->hasSpreadPages());
    EXPECT_FALSE(c->tocHasSpreadPages());
    EXPECT_EQ(text(c->secondaryContentContainerFrame()), "0,0,0,0");
    // In portrait the contents stand alone.
    onDevice(PSDeviceIdiomPad, 768, 1024, false);
    // Made after the device is turned, so that its values are chosen for the upright screen.
    Ref<FLFlowingBookPlistConfiguration> portrait = FLFlowingBookPlistConfiguration::make();
    portrait->setLayout(1);
    portrait->setShowingTOC(true);
    EXPECT_FALSE(portrait->tocHasSpreadPages());
    // With no spread the right toolbar spans the footer, from 40 to 728 on a screen 768 wide.
    EXPECT_EQ(text(portrait->bottomRightToolbarFrame()), "40,0,688,59");
}

TEST_F(LayoutConfigurationTest, TheFontSizeClassChoosesValuesAndACopyStaysApart) {
    onDevice(PSDeviceIdiomPhone, 375, 812, false);
    struct Case {
        double size;
        std::string sizeClass;
        bool noJustification;
    };
    // The sizes sit on both sides of each bound, 16 and 26, and 0 stands for a size that was not
    // set. Justification is turned off for the large class alone.
    const Case cases[] = {{0, "small", false}, {15.9, "small", false}, {16, "medium", false},
                          {25.9, "medium", false}, {26, "large", true}};
    Ref<FLFlowingBookPlistConfiguration> c = FLFlowingBookPlistConfiguration::make();
    c->setLayout(1);
    for (const Case& k : cases) {
        c->setFontSize(k.size);
        EXPECT_EQ(c->bookEnviroment()->valueForKey("fontsize").stringValue(), k.sizeClass) << k.size;
        EXPECT_EQ(c->noJustification(), k.noJustification) << k.size;
    }
    EXPECT_TRUE(c->bookEnviroment()->valueForKey("idiom").isString()) << "other keys are the common environment's";
    Ref<ContentStyle> style = ContentStyle::makeWithSummaryString("DejaVu Serif;1.45;18;1;0");
    c->setStyle(style.get());
    Ref<FLFlowingBookPlistConfiguration> copy = c->copy();
    EXPECT_EQ(copy->fontSize(), 26);
    EXPECT_EQ(copy->layout(), 1u);
    // The copy holds the same style object, not a duplicate of it.
    EXPECT_EQ(copy->style().get(), style.get());
    // The original now scrolls and is back in the small class, so the copy's answers below can
    // come only from its own frozen environment.
    c->setLayout(3);
    c->setFontSize(0);
    EXPECT_EQ(copy->layout(), 1u);
    EXPECT_TRUE(copy->noJustification());
    EXPECT_FALSE(copy->bookEnviroment()->scroll());
    // Large screens read the list's sizes larger.
    EXPECT_EQ(FLFlowingBookFontSizePlistConfiguration::fontSizeFactor(), 1);
    onDevice(PSDeviceIdiomPad, 1024, 1366, false);
    EXPECT_EQ(FLFlowingBookFontSizePlistConfiguration::fontSizeFactor(), 1.13);
    // The bound becomes 18.08 here, so a size of 16, medium on the phone, would be small. The
    // comparison allows for rounding in the product.
    EXPECT_DOUBLE_EQ(FLFlowingBookFontSizePlistConfiguration::make()->smallSize(), 16 * 1.13);
}
