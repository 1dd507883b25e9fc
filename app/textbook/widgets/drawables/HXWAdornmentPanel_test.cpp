/*
 * Presents a rep's texts through a real controller and checks what the panels made of them: style,
 * line counts, frames and, in one test, pixels on the screen. The fixture's helpers walk from a
 * panel to its stacked layout, then to the text layout of the rep's storage and its first column,
 * giving null where a step finds nothing. Reps are built from a map whose keys are panel kinds, 0
 * for the title and 1 for the caption. A test that presents several reps tears the previous
 * controller down first.
 */
#include "HXWAdornmentPanel.h"

#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentTesting.h"
#include "app/textbook/widgets/drawables/HXWAdornmentWPStyleProvider.h"

#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace hxwtest;

namespace {

// Spaces go only between words, so a count of n gives 5n - 1 characters: 20 words make 99, and 0
// gives an empty string.
std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += i ? " word" : "word";
    return text;
}

// A rep that cuts its caption to a number of lines it may change, as a widget's rep opens its caption.
class TLimitRep : public TExpandedRep {
public:
    static Ref<TLimitRep> make(RVPObjectContext* context, std::map<int64_t, std::string> texts) {
        return withTexts(adopt(new TLimitRep()), context, texts);
    }
    // Speaks only for panel 1, the caption. Other panels get back the default they passed in, so
    // the title keeps its usual limit.
    int64_t expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback) {
        return panel == 1 ? captionLines : fallback;
    }
    // A plain field that notifies nobody: after changing it, a test has to invalidate the panel
    // before a layout reads the new value. 0 removes the limit.
    int64_t captionLines = 2;
    static void obRegister(OBRegistry& r) {
        // The selector string ties the method to the name under which a rep is asked for its line
        // limit, so it must match to the last colon.
        r.def<TLimitRep, TExpandedRep>("THXWPanelsLimitRep")
            .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:",
                     &TLimitRep::expandedMaxLineCountForTextLayout_inPanel_withDefault);
    }

private:
    TLimitRep() = default;
};

class HXWAdornmentPanelTest : public AdornmentTest {
protected:
    void SetUp() override {
        AdornmentTest::SetUp();
        // SetUp runs before each test, but the class should be registered once per process. The
        // static's initializer runs only the first time, and the comma expression gives it a value
        // to hold.
        static const bool once = (TLimitRep::obRegister(OBRegistry::shared()), true);
        (void)once;
    }
    // Null if the canvas has no layout yet for the container, or one of another type.
    HXWStackedControlContainerLayout* stackOf(HXWAdornmentPanel* panel) {
        return dynamic_cast<HXWStackedControlContainerLayout*>(
            panel->interactiveCanvasController()->layoutForInfo(panel->stackedControlContainer()));
    }
    // The text layout of a panel's storage and its only column.
    RVWPLayout* textOf(HXWAdornmentPanel* panel, TExpandedRep* rep) {
        // The panel's kind doubles as the key of its text's storage.
        HXWStackedControlContainerLayout* stack = stackOf(panel);
        return stack ? stack->textLayoutForStorage(rep->storages[panel->kind()].get()) : nullptr;
    }
    // The column is borrowed from the layout, and a new layout may replace it. Ask again after
    // pumping the run loop instead of keeping the pointer.
    const RVWPColumn* columnOf(HXWAdornmentPanel* panel, TExpandedRep* rep) {
        RVWPLayout* text = textOf(panel, rep);
        return text && !text->columns().empty() ? text->columns().front().get() : nullptr;
    }
    // Asks the panel the same question the stacked layout asks it, so the tests see the style the
    // text is really laid out with. The temporary returned by the panel lives until the end of the
    // statement, long enough for the new Ref to take its own hold.
    Ref<HXWAdornmentWPStyleProvider> styleOf(HXWAdornmentPanel* panel, TExpandedRep* rep) {
        return Ref<HXWAdornmentWPStyleProvider>(dynamic_cast<HXWAdornmentWPStyleProvider*>(
            panel->stackedControlContainer_styleProviderForLayout(stackOf(panel), textOf(panel, rep)).get()));
    }
};

// The two long titles bracket the point where centring gives way. 132 characters are 924 points
// wide and leave 80 to share, 40 a side; 134 are 938 wide and leave 66, 33 a side, which is less
// than the indent of 34. Nothing between them is tried, so the exact limit isn't pinned down.
TEST_F(HXWAdornmentPanelTest, AShortTitleIsCentredALongOneStartsPastTheCloseButton) {
    struct Case { std::string title; uint32_t alignment; double indent; };
    const Case cases[] = {{"Figure 1", HXWAdornmentWPStyleProvider::HXWAlignCenter, 0},
                          // 132 characters of 7 points leave 40 on each side of 1004: still centred.
                          {std::string(132, 'x'), HXWAdornmentWPStyleProvider::HXWAlignCenter, 0},
                          // 134 leave 33: too close to the button.
                          {std::string(134, 'x'), HXWAdornmentWPStyleProvider::HXWAlignLeft, 34}};
    for (const Case& k : cases) {
        Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, k.title}});
        // On the first pass there may be no controller yet. Later passes must drop the one showing
        // the previous rep before presenting the next.
        if (controller) controller->teardown();
        HXWAdornmentPanel* top = present(rep.get())->topPanel();
        ASSERT_TRUE(top) << k.title.size();
        Ref<HXWAdornmentWPStyleProvider> style = styleOf(top, rep.get());
        ASSERT_TRUE(style);
        EXPECT_EQ(style->textAlignment(), k.alignment) << k.title.size();
        EXPECT_EQ(style->leftIndent(), k.indent) << k.title.size();
        EXPECT_EQ(style->fontSize(), 14);
        EXPECT_FALSE(style->useDarkAppearance());
        // The line is where the style put it: in the middle, or 34 in from the text's left edge.
        const RVWPColumn* column = columnOf(top, rep.get());
        ASSERT_TRUE(column);
        ASSERT_EQ(column->countLines(), 1u);
        // A line's origin counts from the column's left edge, not the screen's, so the middle is
        // 502 with no inset added.
        const RVWPLineFragment* line = column->lineFragmentAtIndex(0);
        if (k.alignment == HXWAdornmentWPStyleProvider::HXWAlignCenter)
            EXPECT_NEAR(line->origin.x + line->width / 2, 1004.0 / 2, 1) << k.title.size();
        else
            EXPECT_NEAR(line->origin.x, 34, 1) << k.title.size();
    }
}

TEST_F(HXWAdornmentPanelTest, TheTitleIsCutToOneLineOnATabletAndTenOnAPhoneTheCaptionIsNot) {
    struct Case { PSDeviceModel model; const char* name; uint64_t titleLines; };
    const Case cases[] = {{PSDeviceModel::tablet(), "tablet", 1}, {PSDeviceModel::phone(), "phone", 10}};
    for (const Case& k : cases) {
        // Set before the controller is presented, as the title's line limit and font depend on the
        // device.
        PSDevice::currentDevice()->setModel(k.model);
        // 800 words are 3999 characters, enough to overflow even the phone's ten title lines.
        Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, words(800)}, {1, words(800)}});
        if (controller) controller->teardown();
        HXWAdornmentController* c = present(rep.get());
        const RVWPColumn* title = columnOf(c->topPanel(), rep.get());
        const RVWPColumn* caption = columnOf(c->bottomPanel(), rep.get());
        ASSERT_TRUE(title && caption) << k.name;
        EXPECT_EQ(title->countLines(), k.titleLines) << k.name;
        EXPECT_TRUE(title->lineFragments().back().truncated) << k.name;
        EXPECT_GT(caption->countLines(), 20u) << k.name << ": every line of the caption";
        EXPECT_FALSE(caption->lineFragments().back().truncated) << k.name;
        // The panel grows with its text: insets of 10 round the lines, and the lines' own height.
        const GFRect lines = title->typographicBounds();
        // The floor of 44 wins for short text: lines ending at 17 would need only 37. Lines ending
        // at 170 give 190.
        EXPECT_NEAR(c->topPanel()->height(), std::max(44.0, std::round(GFRectGetMaxY(lines) + 20)), 1) << k.name;
        EXPECT_GT(c->bottomPanel()->height(), c->topPanel()->height()) << k.name;
        // The bottom panel is anchored by its lower edge, so added height moves its top upwards.
        EXPECT_EQ(GFRectGetMaxY(c->bottomPanel()->view()->frame()), 768) << k.name;
        const std::string font = c->adornmentPanelFontName(c->topPanel());
        EXPECT_EQ(font.empty(), k.model.isPad()) << k.name << ": the system font for a phone's title";
    }
}

TEST_F(HXWAdornmentPanelTest, ThePanelsDrawTheirTextInTheirTone) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, "Figure 1"}, {1, words(20)}});
    HXWAdornmentController* c = present(rep.get());
    // The panels must be on screen and drawn before the picture is taken, hence the extra turn of
    // the run loop.
    showAndSettle();
    OBTestPump::runFor(0.1);
    // The loops below use window points directly as pixel indexes, which needs an image with one
    // pixel to a point.
    Ref<GFImage> image = UXWindow::screenImage(1)->gfImage();
    const RVWPColumn* caption = columnOf(c->bottomPanel(), rep.get());
    ASSERT_TRUE(caption);
    ASSERT_EQ(caption->countLines(), 1u);
    // Somewhere on the caption's line a pixel is the dark grey of the text; beside the line the panel is light.
    const GFRect panel = c->bottomPanel()->view()->frame();
    const RVWPLineFragment* line = caption->lineFragmentAtIndex(0);
    ASSERT_LT(line->width, 700) << "the line ends inside the screen";
    // Converts in two steps, from the inside out: canvas to panel view, then panel view to window,
    // which is what nullptr stands for. The 10s are the panel's insets, since line positions count
    // from the column's corner.
    const GFRect box = c->bottomPanel()->view()->convertRect_toView(
        c->bottomPanel()->autosizedCanvasController()->canvasView()->convertRect_toView(
            GFRect{{10 + line->origin.x, 10 + line->top}, {line->width, line->height}}, c->bottomPanel()->view()),
        nullptr);
    // 150 lies well below the light panel's 225, so only glyph pixels count. Asking for more than
    // 20 keeps a few stray pixels from passing as text.
    int dark = 0;
    for (size_t y = size_t(GFRectGetMinY(box)); y < size_t(GFRectGetMaxY(box)); ++y)
        for (size_t x = size_t(GFRectGetMinX(box)); x < size_t(GFRectGetMaxX(box)); ++x)
            if (image->pixelAt(x, y).red < 150) ++dark;
    EXPECT_GT(dark, 20) << "the caption's glyphs";
    // Past the line's end (inside the screen, 768 wide) the panel is its light tone over the black behind.
    EXPECT_NEAR(image->pixelAt(size_t(GFRectGetMaxX(box) + 20), size_t(GFRectGetMidY(panel))).red, 250 * 0.9, 3) << "the light panel";
}

TEST_F(HXWAdornmentPanelTest, ACaptionOpenedByTheRepGrowsItsPanelAfterTheCrossFade) {
    Ref<TLimitRep> rep = TLimitRep::make(context.get(), {{0, "Figure 1"}, {1, words(800)}});
    HXWAdornmentController* c = present(rep.get());
    showAndSettle();
    ASSERT_EQ(columnOf(c->bottomPanel(), rep.get())->countLines(), 2u);
    const double closed = c->bottomPanel()->height();
    // Taken before the change, so the later check counts only updates caused by the opening.
    const uint64_t trackings = uint64_t(viewDelegate->trackingUpdates);

    rep->captionLines = 0;
    // Comes before the invalidations, so that the new layout happens inside the animation. The
    // arguments are the caption's panel, a cross fade, no background layout and a quarter of a
    // second.
    c->animatePanel_withCrossFadeContent_backgroundLayout_duration(1, true, false, 0.25);
    c->invalidateChildrenInPanel(1);
    c->invalidateWPAutoInPanel(1);
    EXPECT_TRUE(c->bottomPanel()->animatingPanel());
    // The new limit takes effect only in a later layout, so this waits for it and fetches the
    // column afresh on each try.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return columnOf(c->bottomPanel(), rep.get())->countLines() > 20; }));
    // Longer than the 0.25 seconds of the animation, so the frame has arrived and the animating
    // flag is cleared before the checks.
    OBTestPump::runFor(0.3);
    EXPECT_GT(c->bottomPanel()->height(), closed + 100);
    EXPECT_EQ(GFRectGetMaxY(c->bottomPanel()->view()->frame()), 768) << "it grows upwards from the foot";
    EXPECT_FALSE(c->bottomPanel()->animatingPanel()) << "the frame animation ended";
    EXPECT_GT(uint64_t(viewDelegate->trackingUpdates), trackings);
    EXPECT_EQ(c->topPanel()->height(), 44) << "the title's panel is untouched";
}

TEST_F(HXWAdornmentPanelTest, ADarkPanelHasLightText) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    // Must precede styleOf, because the provider's tone comes from the view's appearance; a panel
    // left alone is light.
    c->bottomPanel()->view()->setAppearance(RVWOverlayPanelView::RVWOverlayAppearanceDark);
    Ref<HXWAdornmentWPStyleProvider> style = styleOf(c->bottomPanel(), rep.get());
    EXPECT_TRUE(style->useDarkAppearance());
    EXPECT_EQ(style->textAlignment(), HXWAdornmentWPStyleProvider::HXWAlignNatural) << "the caption keeps its own";
    // Full red with full alpha tells the light text apart from the dark grey used on a light
    // panel.
    EXPECT_EQ(style->p_textColor()->redComponent(), 1.0);
    EXPECT_EQ(style->p_textColor()->alphaComponent(), 1.0);
}

}  // namespace
