/*
 * The loupe's picture view is made an accessibility element with a label of its own, and the test
 * then asks three ways whether anything of it shows: the category's selector, the toolkit's child
 * list, and a full walk of the window.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierHorizontalRanged.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierRenderer.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

namespace {
class RVWPTextMagnifierRendererAccessibility : public RVWPTextAccessibilityTest {};
}  // namespace

TEST_F(RVWPTextMagnifierRendererAccessibility, TheLoupeShowsTheScreenReaderNothingInside) {
    // A function-local static runs its initializer once per process, so the category is installed
    // on the first run and stays installed afterwards.
    static bool once = (RVAccessibilityInstallSafeCategories({"RVWPTextMagnifierRendererAccessibility"}), true);
    (void)once;
    // The loupe over a window that holds one label; the loupe's own picture view carries a label too.
    Ref<UXLabel> caption = UXLabel::make({{10, 250}, {200, 20}});
    caption->setText("Caption");
    window->addSubview(caption.get());
    Ref<RVWPTextMagnifierRenderer> loupe = RVWPTextMagnifierRenderer::makeWithDiameter(60);
    ask<void>(loupe->pictureView(), "setIsAccessibilityElement:", true);
    ask<void>(loupe->pictureView(), "setAccessibilityLabel:", std::string("magnified text"));
    loupe->setFrame({{300, 200}, {60, 60}});
    window->addSubview(loupe.get());

    EXPECT_TRUE(ask<std::vector<Ref<UXView>>>(loupe.get(), "_accessibilitySubviews").empty());
    EXPECT_TRUE(UXAccessibility::children(loupe.get()).empty());
    std::vector<std::string> read;
    for (const Ref<OBObject>& e : UXAccessibilityDriver::makeForWindow(window.get())->elements()) read.push_back(UXAccessibility::label(e.get()));
    // The caption has to turn up first: an empty walk would also lack "magnified text" and let the
    // next check pass for nothing.
    EXPECT_NE(std::find(read.begin(), read.end(), "Caption"), read.end());
    EXPECT_EQ(std::find(read.begin(), read.end(), "magnified text"), read.end()) << "nothing of the loupe is read";
    loupe->removeFromSuperview();
    caption->removeFromSuperview();
}
