/*
 * Exercises the page number view mostly through selectors, with the argument types its callers
 * send, and compares frames, texts and colours with worked values. Every test starts from a view
 * created by class name, initialised at the point (100, 50) and placed in a window. Expected
 * frames follow from that point: the badge ends there in mode 0, and the text is centred there in
 * mode 1.
 */
#include "app/textbook/navigation/HXPageNumberView.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two missing colours are equal, one missing is not, and a colour that cannot give its components
// equals nothing. Components are compared within 1e-6, because they may have passed through a
// conversion.
bool sameColor(const GFColor* a, UXColor* b) {
    GFFloat r1, g1, b1, a1, r2, g2, b2, a2;
    if (!a || !b) return !a && !b;
    // The reference type takes a non-const pointer; the colour is only read.
    Ref<UXColor> ua = UXColor::colorWithGFColor(Ref<GFColor>(const_cast<GFColor*>(a)));
    if (!ua->getRed_green_blue_alpha(&r1, &g1, &b1, &a1) || !b->getRed_green_blue_alpha(&r2, &g2, &b2, &a2)) return false;
    return std::abs(r1 - r2) < 1e-6 && std::abs(g1 - g2) < 1e-6 && std::abs(b1 - b2) < 1e-6 && std::abs(a1 - a2) < 1e-6;
}

class HXPageNumberViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        window = makeVisibleWindow({400, 300});
        // Made as the document view makes it: by name, then initialised with its point.
        OBClass* cls = obClassNamed("HXPageNumberView");
        ASSERT_TRUE(cls);
        // The new reference is taken before the temporary from makeInstance ends with the
        // statement. An instance of another class turns into null in the cast and is caught by the
        // assertion below.
        view = Ref<HXPageNumberView>(dynamic_cast<HXPageNumberView*>(cls->makeInstance().get()));
        ASSERT_TRUE(view);
        // The factory has already initialised the view at (0, 0), so this is a second
        // initialisation and also covers the reuse of label and layer.
        obSend<void>(view.get(), obSel("initWithPosition:"), GFPoint{100, 50});
        window->addSubview(view.get());
    }
    // The document view's sends, with its types.
    void setNumbers(int64_t number, int64_t count) {
        // The count goes first, so between the two sends the view may briefly pair the new count
        // with the old number. Checks are made only after both.
        obSend<void>(view.get(), obSel("setPageCount:"), count);
        obSend<void>(view.get(), obSel("setPageNumber:"), number);
    }

    Ref<UXWindow> window;
    Ref<HXPageNumberView> view;
};

TEST_F(HXPageNumberViewTest, BadgeEndsAtItsPointWithAPillHuggingTheRightEnd) {
    // 100 - 40 = 60 and 50 - 23 = 27.
    EXPECT_EQ(view->frame(), (GFRect{{60, 27}, {40, 23}}));
    EXPECT_EQ(view->pageNumber(), OBNotFound);
    EXPECT_EQ(view->pageCount(), OBNotFound);
    EXPECT_FALSE(view->isBold());
    EXPECT_EQ(view->backgroundLayer()->superlayer(), view->layer());
    EXPECT_EQ(view->backgroundLayer()->cornerRadius(), 11.5);
    struct Case { const char* text; GFFloat width; };
    // The cases cover each step of the width rule: one and two characters, three, four, and the
    // empty text, which gets the full 40. "xiv" shows that letters count as digits do.
    const Case cases[] = {{"7", 25}, {"12", 25}, {"123", 33}, {"xiv", 33}, {"1234", 40}, {"", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        obSend<void>(view.get(), obSel("setPageNumberText:"), std::string(c.text));
        EXPECT_EQ(view->label()->text(), c.text);
        EXPECT_EQ(view->frame(), (GFRect{{60, 27}, {40, 23}}));
        // The left edge moves with the width while the right one stays at 40; "123" gives a pill
        // from 7 to 40.
        const GFRect pill{{40 - c.width, 0}, {c.width, 23}};
        EXPECT_EQ(view->label()->frame(), pill);
        EXPECT_EQ(view->backgroundLayer()->frame(), pill);
    }
    // Badge mode shows only the text it is given: the numbers leave it alone.
    obSend<void>(view.get(), obSel("setPageNumberText:"), std::string("7"));
    // Both setters run a layout here, but the text is rewritten in mode 1 only.
    setNumbers(12, 300);
    EXPECT_EQ(view->label()->text(), "7");
    view->updatePosition({200, 100});
    // The same offsets from the new point: 200 - 40 and 100 - 23.
    EXPECT_EQ(view->frame(), (GFRect{{160, 77}, {40, 23}}));
}

TEST_F(HXPageNumberViewTest, TextModeReadsNumberOfCountCentredOnItsPoint) {
    obSend<void>(view.get(), obSel("setMode:"), int64_t(1));  // as the document view sends it
    EXPECT_EQ(view->backgroundLayer()->superlayer(), nullptr) << "no pill in text mode";
    // The switch writes the text itself, and both numbers are still unknown.
    EXPECT_EQ(view->label()->text(), "...");
    struct Case { int64_t number, count; const char* text; };
    // The cases build on one another. In the second, the count 300 arrives while the number is
    // still 12, and the dots return once the number is withdrawn. In the third the count is
    // unchanged and returns early, so the number alone brings the text up to date. The last one
    // shows that 1200 gets no separator.
    const Case cases[] = {{12, int64_t(OBNotFound), "..."}, {int64_t(OBNotFound), 300, "..."}, {12, 300, "12 of 300"},
                          {1200, 1500, "1200 of 1500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setNumbers(c.number, c.count);
        EXPECT_EQ(view->label()->text(), c.text);
        const GFRect f = view->frame();
        // Rounding both edges outwards to whole coordinates can move the middle by less than half
        // a point, so a tolerance of 1 is enough.
        EXPECT_NEAR(f.origin.x + f.size.width / 2, 100, 1);
        EXPECT_NEAR(f.origin.y + f.size.height / 2, 50, 1);
        EXPECT_EQ(view->label()->frame(), view->bounds());
    }
    // The same number again leaves the text as it is.
    view->label()->setText("kept");
    setNumbers(1200, 1500);
    EXPECT_EQ(view->label()->text(), "kept");

    // Back to badge mode: the pill returns below the label.
    obSend<void>(view.get(), obSel("setMode:"), int64_t(0));
    EXPECT_EQ(view->backgroundLayer()->superlayer(), view->layer());
    // The size no longer depends on the label's text: the badge is 40 by 23 again whatever was
    // shown before.
    EXPECT_EQ(view->frame().size, (GFSize{40, 23}));
}

TEST_F(HXPageNumberViewTest, TextModeKeepsWithinItsMaximumWidth) {
    view->setMode(1);
    // Nine digits on each side make the text wider than the limit used below.
    setNumbers(123456789, 987654321);
    const GFFloat natural = view->label()->frame().size.width;
    // Without this the limit might never take effect and the checks after it would prove nothing.
    ASSERT_GT(natural, 50) << view->label()->text();
    view->updateMaxWidth(50);
    EXPECT_EQ(view->frame().size.width, 50);
    // Still centred after the cut: 100 - 50 / 2 = 75.
    EXPECT_EQ(view->frame().origin.x, 75);
    EXPECT_EQ(view->label()->frame(), view->bounds());
    // Without a limit the next text takes its whole width again.
    view->updateMaxWidth(0);
    // Lifting the limit alone starts from the label's present width of 50. This update measures
    // the text again, which is what brings the full width back.
    view->p_updatePageString();
    EXPECT_GE(view->frame().size.width, natural);
}

TEST_F(HXPageNumberViewTest, CurrentPageHighlightsAndUnmarkingRestores) {
    // The pointer stays good through the test, because marking recolours the existing layer and
    // does not replace it.
    UXLayer* pill = view->backgroundLayer();
    view->setIsCurrentPage(true);
    EXPECT_TRUE(sameColor(pill->backgroundColor().get(), UXColor::colorWithRed_green_blue_alpha(0, 0.47843137254901963, 1, 1).get()));
    EXPECT_EQ(pill->borderWidth(), 0);
    EXPECT_TRUE(sameColor(view->label()->textColor()->gfColor().get(), UXColor::whiteColor().get()));
    // Marking again changes nothing, not even a colour set meanwhile.
    view->label()->setTextColor(UXColor::redColor());
    view->setIsCurrentPage(true);
    EXPECT_TRUE(sameColor(view->label()->textColor()->gfColor().get(), UXColor::redColor().get()));
    view->setIsCurrentPage(false);
    // Unmarking gives the fixed defaults: white pill, 1 point border and black text.
    EXPECT_TRUE(sameColor(pill->backgroundColor().get(), UXColor::whiteColor().get()));
    EXPECT_EQ(pill->borderWidth(), 1);
    EXPECT_TRUE(sameColor(view->label()->textColor()->gfColor().get(), UXColor::blackColor().get()));
}

TEST_F(HXPageNumberViewTest, ThemeColoursFollowTheMode) {
    Ref<UXColor> text = UXColor::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 1);
    Ref<UXColor> background = UXColor::colorWithRed_green_blue_alpha(1, 1, 0.9, 1);
    obSend<void>(view.get(), obSel("setPageNumberColor:backgroundColor:"), text, background);
    EXPECT_TRUE(sameColor(view->backgroundLayer()->backgroundColor().get(), background.get()));
    // The border takes the text colour's components with the alpha fixed at 0.15, not the text's
    // own alpha of 1.
    EXPECT_TRUE(sameColor(view->backgroundLayer()->borderColor().get(), UXColor::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 0.15).get()));
    EXPECT_TRUE(sameColor(view->label()->textColor()->gfColor().get(), text.get()));
    view->setMode(1);
    // The same colours are sent again in mode 1, where the layer must stay clear.
    obSend<void>(view.get(), obSel("setPageNumberColor:backgroundColor:"), text, background);
    EXPECT_TRUE(sameColor(view->backgroundLayer()->backgroundColor().get(), UXColor::clearColor().get()));
    EXPECT_TRUE(sameColor(view->backgroundLayer()->borderColor().get(), UXColor::clearColor().get()));
    view->setBold(true);
    EXPECT_TRUE(view->isBold());
    view->setBold(false);
    EXPECT_FALSE(view->isBold());
}

TEST_F(HXPageNumberViewTest, RegistersItsMembersByName) {
    // The type strings pin the registered types to the declared fields. The mode stays a 32-bit
    // field and getter although its setter takes a 64-bit number.
    const std::vector<OBValidationRow> rows = {
        {OBValidationRow::KindOf, "HXPageNumberView", "UXView"},
        {OBValidationRow::Ivar, "HXPageNumberView", "_isCurrentPage", "B"},
        {OBValidationRow::Ivar, "HXPageNumberView", "_mode", "i"},
        {OBValidationRow::Ivar, "HXPageNumberView", "_label", "@\"UXLabel\""},
        {OBValidationRow::Ivar, "HXPageNumberView", "_pageNumber", "Q"},
        {OBValidationRow::Ivar, "HXPageNumberView", "_pageCount", "Q"},
        {OBValidationRow::Ivar, "HXPageNumberView", "_maxWidth", "d"},
        {OBValidationRow::Ivar, "HXPageNumberView", "_position", kOBPointEncoding},
        {OBValidationRow::Method, "HXPageNumberView", "label", "@"},
        {OBValidationRow::Method, "HXPageNumberView", "mode", "i"},
        {OBValidationRow::Method, "HXPageNumberView", "isCurrentPage", "B"},
        {OBValidationRow::Method, "HXPageNumberView", "initWithPosition:", "v", {kOBPointEncoding}},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "setPageNumberText:"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "p_updatePageString"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "p_updateBackgroundLayer"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "p_updateFrame"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "p_pillWidthForText:"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "updatePosition:"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "updateMaxWidth:"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "setBold:"},
        {OBValidationRow::OwnMethod, "HXPageNumberView", "isBold"},
    };
    // The failing rows come back as strings, so a mismatch shows which registration is wrong.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}

}  // namespace
