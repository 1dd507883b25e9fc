#include "HXNoteCardContentLayer.h"

#include "HXInteractiveScrollLayer.h"
#include "HXNoteCardBodyLayer.h"
#include "HXNoteCardLayoutContext.h"

#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFFont.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXTesting.h"

namespace {

class HXNoteCardContentLayerTest : public UXToolkitTest {
protected:
    void SetUp() override { GFFont::setUsesTestMetrics(true); }
    void TearDown() override {
        global->removeObjectForKey("UXUserInterfaceLayoutDirection");
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    Ref<HXNoteCardContentLayer> face() {
        Ref<HXNoteCardContentLayer> f = HXNoteCardContentLayer::makeFrontContentLayer();
        f->setLayoutContext(HXNoteCardLayoutContext::make().get());
        f->setTitle("Chapter 3");
        f->setPageNumber("12");
        f->setCardNumberString("3 of 12");
        f->setShowFlipGlyph(true);
        Ref<HXNoteCardBodyLayer> body = HXNoteCardBodyLayer::make();
        f->setBodyLayer(body.get());
        f->layoutIfNeeded();
        return f;
    }
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
};

// Right to left mirrors the header, the footer and the colour bar about the card's middle; the body stays.
TEST_F(HXNoteCardContentLayerTest, RightToLeftMirrorsAllButTheBody) {
    Ref<HXNoteCardContentLayer> ltr = face();
    global->setObject(OBValue("rightToLeft"), "UXUserInterfaceLayoutDirection");
    Ref<HXNoteCardContentLayer> rtl = face();
    const double W = 895;
    EXPECT_EQ(ltr->bodyScrollLayer()->frame(), rtl->bodyScrollLayer()->frame());
    for (auto part : {&HXNoteCardContentLayer::titleLabel, &HXNoteCardContentLayer::pageNumberLabel,
                      &HXNoteCardContentLayer::cardNumberLabel, &HXNoteCardContentLayer::flipLabel}) {
        const GFRect a = (ltr.get()->*part)()->frame(), b = (rtl.get()->*part)()->frame();
        EXPECT_NEAR(GFRectGetMinX(a), W - GFRectGetMaxX(b), 1.0);
        EXPECT_EQ(a.origin.y, b.origin.y);
    }
    EXPECT_NEAR(GFRectGetMinX(ltr->colorBarLayer()->frame()), W - GFRectGetMaxX(rtl->colorBarLayer()->frame()), 1e-9);
    EXPECT_EQ(ltr->pageNumberLabel()->text(), "page 12");
}

// A long title stops short of the page number by the title gap; a short one keeps its width.
TEST_F(HXNoteCardContentLayerTest, LongTitlesAreCutBeforeThePageNumber) {
    Ref<HXNoteCardContentLayer> f = face();
    const double shortWidth = f->titleLabel()->frame().size.width;
    EXPECT_LT(shortWidth, 300);
    f->setTitle(std::string(200, 'x'));
    f->layoutIfNeeded();
    const GFRect title = f->titleLabel()->frame(), page = f->pageNumberLabel()->frame();
    EXPECT_LE(GFRectGetMaxX(title), GFRectGetMinX(page) - 25 + 1);
    EXPECT_GE(GFRectGetMaxX(title), GFRectGetMinX(page) - 25 - 1);
}

TEST_F(HXNoteCardContentLayerTest, DisplayAttributesColourTheFace) {
    Ref<HXNoteCardContentLayer> f = face();
    struct Case { HXNoteCardDisplayAttributes a; double white; bool border; bool shadow; };
    for (Case c : {Case{{true, true, false, false, false}, 1.0, true, true}, Case{{true, true, false, true, false}, 0.6549019607843137, true, true},
                   Case{{true, true, false, true, true}, 0.85, true, true}, Case{{false, false, false, false, false}, 1.0, false, false}}) {
        f->setDisplayAttributes_animated_duration(c.a, false, 0);
        EXPECT_NEAR(f->backgroundLayer()->backgroundColor()->rgba().red, c.white, 1e-6);
        EXPECT_EQ(f->borderLayer()->borderColor()->alpha() > 0, c.border);
        EXPECT_EQ(f->backgroundLayer()->shadowColor()->alpha() > 0, c.shadow);
        EXPECT_TRUE(f->flipLabel()->isHidden()) << "the glyph shows only when the attributes ask";
    }
    f->setDisplayAttributes_animated_duration({true, true, true, false, false}, true, 0.3);
    EXPECT_TRUE(f->backgroundLayer()->animationForKey("displayAttributes"));
    EXPECT_TRUE(f->borderLayer()->animationForKey("displayAttributes"));
    EXPECT_FALSE(f->flipLabel()->isHidden());
}

}  // namespace
