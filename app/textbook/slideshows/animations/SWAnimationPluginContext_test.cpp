/*
 * Pins down how the renderer type drives the predicates, the reports and the description text, and
 * that the same answers come back by message name. One context is reused across types, which shows
 * that the predicates follow the current type and keep nothing from the last one. An assertion
 * capture collects the reports so that they can be counted.
 */
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"

#include <gtest/gtest.h>

TEST(SWAnimationPluginContext, RendererTypeTable) {
    struct Case {
        int64_t type;
        bool build, transition, morph, frame;
    };
    // Types 9 and 40 stand for unlisted values: they answer as plain transitions.
    const Case cases[] = {{1, true, false, false, false},  {2, true, false, false, true},  {3, false, true, false, false},
                          {4, false, true, false, true},   {5, false, true, false, false}, {6, false, true, false, true},
                          {7, false, true, true, false},   {8, false, true, true, true},   {9, false, true, false, false},
                          {40, false, true, false, false}};
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    // Has to exist before the first query, so that reports made during the loop are caught.
    OBAssertionCapture capture;
    for (const Case& k : cases) {
        c->setRendererType(k.type);
        EXPECT_EQ(c->isBuild(), k.build) << k.type;
        EXPECT_EQ(c->isTransition(), k.transition) << k.type;
        EXPECT_EQ(c->isMorphlink(), k.morph) << k.type;
        EXPECT_EQ(c->isFrameRenderer(), k.frame) << k.type;
    }
    // Only type 0 is reported; the unlisted types must pass silently.
    EXPECT_TRUE(capture.reports().empty());
}

TEST(SWAnimationPluginContext, TypeZeroReportsUnknownOnEachQueryAndAnswersATransition) {
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    OBAssertionCapture capture;
    EXPECT_FALSE(c->isBuild());
    EXPECT_TRUE(c->isTransition());
    EXPECT_FALSE(c->isMorphlink());
    EXPECT_FALSE(c->isFrameRenderer());
    const auto reports = capture.reports();
    // Four queries give four reports, as none of them is suppressed after the first.
    ASSERT_EQ(reports.size(), 4u);
    for (const auto& r : reports) {
        EXPECT_EQ(r.message, "Unknown type!");
        EXPECT_EQ(r.file, "Tamble/Classes/Widgets/Showdeck/Animations/SWAnimationPluginContext");
    }
    EXPECT_EQ(reports[1].method, "-[SWAnimationPluginContext isBuild]");  // isTransition asks isBuild
}

TEST(SWAnimationPluginContext, DescriptionAndQueriesByName) {
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    // Each image is 2 by 2 pixels at 4 bytes, so 16 bytes in rows of 8. The context stores only
    // the vector's address, so the vector has to stay alive while the context is read.
    SWAnimationPluginContext::Textures textures = {RVDTexturedRectangle::makeWithImage(GFImage::makeWithPixelBuffer(2, 2, GFBitmapFormat::RGBA, std::vector<uint8_t>(16), 8)),
                                                   RVDTexturedRectangle::makeWithImage(GFImage::makeWithPixelBuffer(2, 2, GFBitmapFormat::RGBA, std::vector<uint8_t>(16), 8))};
    c->setTextures(&textures);
    c->setRendererType(4);
    c->setPercent(0.25);
    const std::string d = c->description();
    EXPECT_NE(d.find(": {isTransition,textures:2,percent:0.250}"), std::string::npos) << d;
    // Type 7 is a morph but no frame renderer: the percent drops out, and the count is 0 because
    // no matches were set.
    c->setRendererType(7);
    EXPECT_NE(c->description().find("{isTransition,isMorphlink,morphlinkMatches:0}"), std::string::npos);
    // The percent is still 0.25 but is left out, since type 1 does not draw by frame.
    c->setRendererType(1);
    EXPECT_NE(c->description().find("{isBuild,textures:2}"), std::string::npos);

    EXPECT_TRUE(obConformsToProtocol(c.get(), "SWAnimationPluginContext"));
    EXPECT_EQ(obSendBoxed(c.get(), obSel("textures")).array().size(), 2u);
    // No attributes were set, and that reaches the caller as null rather than as an empty
    // dictionary.
    EXPECT_TRUE(obSendBoxed(c.get(), obSel("transitionAttributes")).isNull());
    EXPECT_DOUBLE_EQ(obSendBoxed(c.get(), obSel("percent")).doubleValue(), 0.25);
}
