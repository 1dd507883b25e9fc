#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXVolumeSlider.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

// The system's volume slider is named "Volume" on any screen; a plain slider has no name of its own.
TEST_F(UXAccessibilityTest, TheVolumeSliderNamesItselfUnlessGivenAName) {
    Ref<UXVolumeSlider> volume = UXVolumeSlider::make({{0, 0}, {200, 30}});
    EXPECT_EQ(UXAccessibility::label(volume.get()), "Volume");
    EXPECT_EQ(UXAccessibility::label(UXSlider::make({{0, 0}, {200, 30}}).get()), "");
    send(volume.get(), "setAccessibilityLabel:", std::string("Loudness"));
    EXPECT_EQ(UXAccessibility::label(volume.get()), "Loudness");
}

// A slider is read as an adjustable element whose value is its place in its range.
TEST_F(UXAccessibilityTest, ASliderIsAnAdjustableElementValuedInPercent) {
    struct Case {
        float min, max, value;
        bool enabled;
        GFRect frame;
        bool element;
        const char* spoken;
        UXAccessibilityTraits traits;
    };
    const Case cases[] = {
        {0, 1, 0.5f, true, {{0, 0}, {200, 30}}, true, "50%", UXAccessibilityTraitAdjustable},
        {0, 10, 2.5f, true, {{0, 0}, {200, 30}}, true, "25%", UXAccessibilityTraitAdjustable},
        {5, 5, 5, true, {{0, 0}, {200, 30}}, true, "0%", UXAccessibilityTraitAdjustable},  // an empty range
        {0, 1, 1, false, {{0, 0}, {200, 30}}, true, "100%", UXAccessibilityTraitAdjustable | UXAccessibilityTraitNotEnabled},
        {0, 1, 0, true, {{0, 0}, {0, 0}}, false, "0%", UXAccessibilityTraitAdjustable},  // no size: nothing to touch
    };
    for (const Case& c : cases) {
        Ref<UXSlider> slider = UXSlider::make(c.frame);
        slider->setMinimumValue(c.min);
        slider->setMaximumValue(c.max);
        slider->setValue(c.value);
        slider->setEnabled(c.enabled);
        EXPECT_EQ(UXAccessibility::isElement(slider.get()), c.element) << c.value;
        EXPECT_EQ(UXAccessibility::value(slider.get()), c.spoken) << c.min << " " << c.max << " " << c.value;
        EXPECT_EQ(UXAccessibility::traits(slider.get()), c.traits) << c.enabled;
    }
    // What a setter put beats the slider's own answers.
    Ref<UXSlider> slider = UXSlider::make({{0, 0}, {200, 30}});
    send(slider.get(), "setAccessibilityValue:", std::string("bright"));
    send(slider.get(), "setIsAccessibilityElement:", false);
    EXPECT_EQ(UXAccessibility::value(slider.get()), "bright");
    EXPECT_FALSE(UXAccessibility::isElement(slider.get()));
}

// A layer's frame is its place on the screen through the view that holds it, however deep; a frame set on it
// wins, and a layer no view holds has none.
TEST_F(UXAccessibilityTest, ALayerIsFramedThroughTheViewThatHoldsIt) {
    Ref<UXView> outer = UXView::make({{0, 0}, {400, 300}});
    Ref<UXView> view = UXView::make({{100, 50}, {200, 200}});
    outer->addSubview(view.get());
    Ref<UXLayer> deck = UXLayer::make(), card = UXLayer::make();
    deck->setFrame({{10, 20}, {150, 150}});
    card->setFrame({{5, 5}, {30, 40}});
    view->layer()->addSublayer(deck.get());
    deck->addSublayer(card.get());
    EXPECT_EQ(UXAccessibility::frame(card.get()), (GFRect{{115, 75}, {30, 40}}));

    send(card.get(), "setAccessibilityFrame:", GFRect{{1, 2}, {3, 4}});
    EXPECT_EQ(UXAccessibility::frame(card.get()), (GFRect{{1, 2}, {3, 4}}));
    Ref<UXLayer> loose = UXLayer::make();
    loose->setFrame({{5, 5}, {30, 40}});
    EXPECT_EQ(UXAccessibility::frame(loose.get()), GFRect{});
}

// A page control whose page moves, by its owner or by a tap, tells the screen reader; an unchanged page does not.
TEST_F(UXAccessibilityTest, APageControlSaysItsPageMoved) {
    record();
    Ref<UXPageControl> dots = UXPageControl::make({{0, 0}, {200, 37}});
    dots->setNumberOfPages(4);
    auto changes = [&] {
        size_t n = 0;
        for (const Heard& h : heard)
            if (h.number == UXAccessibilityValueChangedNotification && h.argument.object().get() == dots.get()) ++n;
        heard.clear();
        return n;
    };
    changes();
    dots->setCurrentPage(2);
    EXPECT_EQ(changes(), 1u);
    dots->setCurrentPage(2);
    dots->setCurrentPage(9);
    EXPECT_EQ(changes(), 1u) << "kept within the pages: 3 once";
}
