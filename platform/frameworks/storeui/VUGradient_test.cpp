// Background gradients: made from one colour or a list, refused when malformed,
// shown behind a controller's content and following its size.
#include "platform/frameworks/storeui/VUGradient.h"

#include "platform/frameworks/storeui/VUViewController.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

// Covers the one-colour form and the malformed inputs that must give null.
TEST(VUGradient, FromOneColourItShadesDownward) {
    Ref<VUGradient> g = VUGradient::initWithColor(UXColor::colorWithWhite_alpha(0.92, 1).get());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->colors().size(), 2u);
    GFFloat r = 0, gr = 0, b = 0, a = 0;
    g->colors()[1]->getRed_green_blue_alpha(&r, &gr, &b, &a);
    // The second colour is the darker end: 0.92 * 0.9 = 0.828, with alpha left at 1.
    EXPECT_NEAR(r, 0.92 * VUGradient::kShade, 1e-6);
    EXPECT_NEAR(a, 1, 1e-6);
    EXPECT_EQ(g->locations(), (std::vector<double>{0, 1}));
    auto white = UXColor::colorWithWhite_alpha(1, 1);
    EXPECT_FALSE(VUGradient::initWithColor(nullptr));
    // Each refusal below breaks one rule: no colours, falling locations, a location above 1, and
    // one location for two colours.
    EXPECT_FALSE(VUGradient::initWithColors_locations({}, {}));
    EXPECT_FALSE(VUGradient::initWithColors_locations({white, white}, {0.5, 0.2})) << "out of order";
    EXPECT_FALSE(VUGradient::initWithColors_locations({white}, {1.5}));
    EXPECT_FALSE(VUGradient::initWithColors_locations({white, white}, {0}));
}

TEST(VUGradient, AControllerShowsItBehindItsContent) {
    auto controller = VUViewController::initWithSection(nullptr);
    controller->view()->setFrame({{0, 0}, {320, 480}});
    // The content goes in first, so the gradient has to be put beneath an existing subview and not
    // simply added on top.
    controller->view()->addSubview(UXView::make({{0, 0}, {10, 10}}).get());
    controller->setBackgroundGradient(VUGradient::initWithColor(UXColor::colorWithWhite_alpha(0.92, 1).get()).get());
    UXLayer* layer = controller->view()->layer();
    ASSERT_FALSE(layer->sublayers().empty());
    // Sublayer 0 is drawn first, beneath the rest, so finding the gradient there shows it lies
    // behind the content.
    auto* gradient = dynamic_cast<UXGradientLayer*>(layer->sublayers()[0].get());
    ASSERT_TRUE(gradient) << "behind the content";
    EXPECT_EQ(gradient->colors().array().size(), 2u);
    // Turned to landscape: the same layer must take the new width of 480 at the next layout,
    // without the gradient being set again.
    controller->view()->setFrame({{0, 0}, {480, 320}});
    controller->view()->layoutIfNeeded();
    EXPECT_EQ(gradient->frame().size.width, 480);
    controller->setBackgroundGradient(nullptr);
    // With the gradient removed, the content's layer is first again; indexing 0 relies on that
    // subview still being there.
    EXPECT_FALSE(dynamic_cast<UXGradientLayer*>(layer->sublayers()[0].get()));
}
