/*
 * Checks that a brightness slider is named and ordered by two independent strings. The platform
 * identifier decides whether the label given by a setter is read, while this layer's mark decides
 * whether the slider comes first in its panel. Each case sets one without the other, so mixing
 * them up in the overrides would fail.
 */
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"

#include <gtest/gtest.h>

class FLUXSliderAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLUXSliderAccessibility, TheBrightnessSliderIsReadByTheNameGivenIt) {
    struct Case {
        const char* identifier;  // the platform's
        const char* mark;        // this layer's
        const char* given;       // the label set on it ("" none)
        const char* spoken;
        bool first;
    };
    // The second case has the identifier but no given label and must be read as empty, with
    // nothing made up in its place. The third has only the mark, so it comes first though it has
    // no name.
    for (const Case& c : {Case{"BrightnessSlider", "", "Brightness", "Brightness", false},
                          Case{"BrightnessSlider", "", "", "", false}, Case{"", "BrightnessSlider", "", "", true},
                          Case{"Other", "", "Volume", "Volume", false}}) {
        Ref<UXSlider> slider = UXView::makeWithFrame<UXSlider>({{0, 0}, {200, 30}});
        send(slider.get(), "setAccessibilityIdentifier:", std::string(c.identifier));
        vxaxSetIdentification(slider.get(), c.mark);
        if (*c.given) send(slider.get(), "setAccessibilityLabel:", std::string(c.given));
        EXPECT_EQ(UXAccessibility::label(slider.get()), c.spoken) << c.identifier << c.mark << c.given;
        EXPECT_EQ(obSend<bool>(slider.get(), obSel("_accessibilityServesAsFirstElement")), c.first) << c.mark;
    }
}
