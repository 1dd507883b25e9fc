/*
 * Lays out wrapped widgets through a real layout controller and checks the insets, widths,
 * stacking order and background frame that come out. A test canvas answers the size class
 * questions and a test body layout supplies the room and the column count, so each case picks its
 * conditions through layOut(). The fixture's anchored() builds the widget info with its adornment,
 * layOut() runs the layout pass, and the tests then read geometry from the resulting layout and
 * its stack. The last test needs no layout and covers the link between the wrapping info and its
 * widget.
 */
#include "app/textbook/widgets/HXWAnchoredWidgetLayout.h"

#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetWPStyleProvider.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/HXWWidgetTesting.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"

#include <gtest/gtest.h>

// The widget canvases' folder comes after this one: their stack registers by hand.
void obRegisterLibrary_app_textbook_widgets_canvas(OBRegistry&);

namespace {

void registerStack() {
    // The registration function returns nothing, so the comma expression supplies a value for the
    // static. Its initializer runs once per process, although SetUp calls this before each test.
    static const bool once = (obRegisterLibrary_app_textbook_widgets_canvas(OBRegistry::shared()), true);
    (void)once;
}

// The size class a canvas's controller reports.
class TSizeClassCanvas : public OBObject {
public:
    static Ref<TSizeClassCanvas> make(bool compactWidth, bool compactHeight) {
        // The two answers are registered under their selector names because the size class is
        // asked for by name. Without the registration the C++ methods alone would not answer such
        // a question.
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TSizeClassCanvas, OBObject>("TSizeClassCanvas")
                .exposed("isCompactWidth", &TSizeClassCanvas::isCompactWidth)
                .exposed("isCompactHeight", &TSizeClassCanvas::isCompactHeight);
            return true;
        }();
        (void)registered;
        Ref<TSizeClassCanvas> c = adopt(new TSizeClassCanvas());
        c->_compactWidth = compactWidth, c->_compactHeight = compactHeight;
        return c;
    }
    bool isCompactWidth() const { return _compactWidth; }
    bool isCompactHeight() const { return _compactHeight; }

private:
    bool _compactWidth = false, _compactHeight = false;
};

// Body text of some columns, 600 by 800 of room for what stands in it.
class TBodyLayout : public RVDLayout, public RVWPLayoutTarget, public RVWPColumnMetrics {
public:
    // Carries the column count into TBodyLayout's constructor, since the factory that creates the
    // layout by class name takes no arguments. The value is shared by all tests, so layOut() sets
    // it on each call.
    static uint64_t& columnsWanted() {
        static uint64_t n = 1;
        return n;
    }
    static void ensureRegistered() {
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TBodyLayout, RVDLayout>("TBodyLayout")
                .factory([] { return Ref<OBObject>(adopt(new TBodyLayout())); })
                .dispatched("maximumFrameSizeForChild:", &TBodyLayout::room);
            // The returned true only gives the static something to hold; the registration is the
            // side effect that matters, and it happens on the first call alone.
            return true;
        }();
        (void)registered;
    }
    // The body is its own column metrics for any character index, and leaves the out range
    // unwritten.
    RVWPColumnMetrics* columnMetricsForCharIndex_outRange(uint64_t, OBRange*) override { return this; }
    std::vector<Ref<RVWPColumn>> columns() override { return {}; }
    void setColumns(std::vector<Ref<RVWPColumn>>) override {}
    GFSize minSize() override { return {600, 800}; }
    GFSize maxSize() override { return {600, 800}; }
    uint64_t columnCount() override { return _columns; }
    // The columns share the body width evenly without gaps: 600 over two columns gives 300 each,
    // and column 1 starts at 300.
    double widthForColumnIndex_bodyWidth(uint64_t, double w) override { return w / double(_columns); }
    double gapForColumnIndex_bodyWidth(uint64_t, double) override { return 0; }
    double positionForColumnIndex_bodyWidth_outWidth_outGap(uint64_t i, double w, double* width, double* gap) override {
        // Both out pointers are optional, so each is tested before it is written.
        if (width) *width = w / double(_columns);
        if (gap) *gap = 0;
        return w / double(_columns) * double(i);
    }

private:
    // The count is copied at construction; changing columnsWanted() later does not affect a layout
    // that already exists.
    TBodyLayout() : _columns(columnsWanted()) {}
    // The answer to "maximumFrameSizeForChild:", and so the room an inline widget gets when it has
    // this body as parent: 600 by 800 for any child.
    GFSize room(RVDLayout*) { return {600, 800}; }
    uint64_t _columns;
};

class HXWAnchoredWidgetLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test layouts are created from class names held by their infos, so the classes and
        // the stack have to be registered before any layout pass.
        THXWWidgetLayout::ensureRegistered();
        TBodyLayout::ensureRegistered();
        registerStack();
    }
    // A widget of the width, with title and caption, wrapped for standing inline.
    Ref<HXWAnchoredWidgetInfo> anchored(double width, double padding, bool background = false) {
        // Kept in the fixture so that a test can reach the adornment and compare it with what was
        // laid out. A further call replaces it.
        widget = THXWWidgetInfo::make(context.get(), {{0, 0}, {width, 50}}, THXWWidgetLayout::kClassName);
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setTitle(hxwTestTextBox(context.get(), "Title"));
        adornment->setCaption(hxwTestTextBox(context.get(), "Caption"));
        adornment->setContentPadding(padding);
        // The background is optional because it changes the child count: with one the layout has
        // two children, without one only the stack.
        if (background)
            adornment->setBackground(HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
                context.get(), RVDInfoGeometry::make(), nullptr, RVDPathSource::pathSourceForShapeType_naturalSize(0, {1, 1})));
        widget->setAdornmentInfo(adornment);
        return HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context.get(), widget);
    }
    // Laid out in body text of the columns, on a canvas of the size class; or alone.
    HXWAnchoredWidgetLayout* layOut(HXWAnchoredWidgetInfo* info, bool inBody = true, uint64_t columns = 1,
                                    bool compactWidth = false, bool compactHeight = false) {
        canvas = TSizeClassCanvas::make(compactWidth, compactHeight);
        // Replaces the controller of any earlier call, so a layout pointer obtained before should
        // not be used after this.
        controller = RVDLayoutController::makeWithCanvas(canvas.get());
        // Has to precede the layout pass, because the body layout reads the count when it is
        // constructed.
        TBodyLayout::columnsWanted() = columns;
        if (inBody) {
            body = THXWWidgetInfo::make(context.get(), {{0, 0}, {600, 800}}, "TBodyLayout");
            body->children = {Ref<OBObject>(info)};
            controller->setInfos({body});
        } else {
            // With no body around it the layout has no parent to ask for room and falls back to
            // its default container size.
            controller->setInfos({Ref<RVDInfo>(info)});
        }
        // The layouts are looked up only after this pass, so the geometry and insets the tests
        // read are already computed.
        controller->validateLayouts();
        // The pointer is not owned by the caller. It is null when no layout of this type was made,
        // which is why the tests assert on it before going on.
        return dynamic_cast<HXWAnchoredWidgetLayout*>(controller->layoutForInfo(info));
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TSizeClassCanvas> canvas;
    Ref<RVDLayoutController> controller;
    Ref<THXWWidgetInfo> widget, body;
};

}  // namespace

TEST_F(HXWAnchoredWidgetLayoutTest, InsetsFollowTheSizeClassTheColumnsAndTheCappedPadding) {
    struct Case { uint64_t columns; bool compactWidth, compactHeight; double padding; double side, vertical, after; };
    // Each side inset is the capped padding plus a margin. The margin is 10 with several columns
    // or a compact width, 75 with one column and a compact height, and 30 otherwise. The top and
    // bottom insets are the padding alone, and the spacing after a child depends on compact height
    // only, so the fourth row combines a margin of 10 with a spacing of 5.
    const Case cases[] = {
        {1, false, false, 25, 10 + 30, 10, 10},  // a padding of 25 counts as 10
        {1, false, false, 4, 4 + 30, 4, 10},
        {2, false, false, 4, 4 + 10, 4, 10},     // two columns: 10 whatever the size class
        {2, false, true, 4, 4 + 10, 4, 5},
        {1, false, true, 4, 4 + 75, 4, 5},      // compact height, one column
        {1, true, false, 4, 4 + 10, 4, 10},     // compact width
        {1, false, false, NAN, 30, 0, 10},       // a padding that is no number is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << c.compactWidth << c.compactHeight << c.padding);
        Ref<HXWAnchoredWidgetInfo> info = anchored(200, c.padding);
        HXWAnchoredWidgetLayout* layout = layOut(info.get(), true, c.columns, c.compactWidth, c.compactHeight);
        ASSERT_NE(layout, nullptr);
        const GFEdgeInsets insets = layout->widgetInsets();
        EXPECT_EQ(insets.left, c.side);
        EXPECT_EQ(insets.right, c.side);
        EXPECT_EQ(insets.top, c.vertical);
        EXPECT_EQ(insets.bottom, c.vertical);
        EXPECT_EQ(layout->stackedControlContainer_verticalPaddingAfter(nullptr, nullptr), c.after);
        // Either compact direction is enough to cut the texts to one line; two lines need both to
        // be regular.
        EXPECT_EQ(layout->stackedControlContainer_maxLineCountForLayout(nullptr, nullptr),
                  c.compactWidth || c.compactHeight ? 1 : 2);
    }
}

TEST_F(HXWAnchoredWidgetLayoutTest, TheContainerIsClampedToTheWidgetAndCentred) {
    Ref<HXWAnchoredWidgetInfo> alone = anchored(200, 0);
    HXWAnchoredWidgetLayout* free = layOut(alone.get(), false);
    ASSERT_NE(free, nullptr);
    // Without clamping, the width is the full room of 300 and not the 200 of the widget.
    const GFSize unclamped = free->_containerSizeClampWidth(false);
    EXPECT_EQ(unclamped.width, 300);
    EXPECT_EQ(unclamped.height, 400);

    // 60 wide in a 600 column: raised to 100, plus insets of 30 a side, centred.
    Ref<HXWAnchoredWidgetInfo> narrow = anchored(60, 0);
    HXWAnchoredWidgetLayout* layout = layOut(narrow.get());
    ASSERT_NE(layout, nullptr);
    // The margin of 30 applies here because the padding is 0: 100 + 30 + 30 = 160.
    EXPECT_EQ(layout->_containerSize().width, 160);
    // (600 - 160) / 2 = 220 puts equal space on both sides of the container.
    EXPECT_EQ(layout->stackedControlContainerOrigin(nullptr).x, 220);
    // The width between the insets: 160 less 30 on each side.
    EXPECT_EQ(layout->widgetStackWidth(), 100);
    // The layout itself spans the whole column; only the stack inside it is narrowed and shifted.
    EXPECT_EQ(layout->geometry()->size().width, 600);
    auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(layout->_stackLayout());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->geometry()->frame().origin.x, 220);
    // The 16 is kExtraHeight, added once to the stack's height.
    EXPECT_EQ(layout->geometry()->size().height, stack->geometry()->size().height + 16);
}

TEST_F(HXWAnchoredWidgetLayoutTest, TheStackHoldsTitleWidgetAndCaptionAndTheWidgetKnowsItIsInline) {
    Ref<HXWAnchoredWidgetInfo> info = anchored(200, 0);
    HXWAnchoredWidgetLayout* layout = layOut(info.get());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->children().size(), 1u);  // no background: the stack alone
    auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(layout->_stackLayout());
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->children().size(), 3u);
    auto* title = dynamic_cast<RVWPLayout*>(stack->children()[0].get());
    auto* caption = dynamic_cast<RVWPLayout*>(stack->children()[2].get());
    ASSERT_TRUE(title && caption);
    HXWWidgetAdornmentInfo* adornment = widget->adornmentInfo();
    EXPECT_EQ(title->storage(), adornment->titleStorage());
    EXPECT_EQ(caption->storage(), adornment->captionStorage());
    auto* widgetLayout = dynamic_cast<THXWWidgetLayout*>(layout->widgetLayout());
    ASSERT_NE(widgetLayout, nullptr);
    EXPECT_EQ(stack->children()[1].get(), widgetLayout);
    EXPECT_EQ(widgetLayout->delegate(), layout);
    // 3 is the inline mode, here obtained through the delegate helper, as a widget layout would
    // learn it.
    EXPECT_EQ(HXWWidgetLayoutDelegate::modeOf(layout, widgetLayout), 3);
    EXPECT_FALSE(widgetLayout->isExpanded());
    EXPECT_TRUE(widgetLayout->isCompactFlowPresentation());
    EXPECT_FALSE(widgetLayout->isReflowablePresentation());
    EXPECT_EQ(layout->widgetStackLayout(), nullptr);  // it shapes no stack of its own

    // Top to bottom, centred between the insets, 10 apart; the widget takes the height the texts leave.
    const GFRect t = stack->frameForChild(title), w = stack->frameForChild(widgetLayout), c = stack->frameForChild(caption);
    EXPECT_EQ(t.origin.y, 0);
    EXPECT_EQ(t.size.width, 200);
    EXPECT_EQ(t.size.height, 9);
    EXPECT_EQ(w.origin.y, 9 + 10);
    EXPECT_EQ(w.origin.x, 30);
    // The widget is the one child of flexible height: from 800 come off two texts of 9 and two
    // gaps of 10, leaving 762. It therefore ends at 19 + 762 = 781, the caption starts at 791, and
    // the stack fills the 800 exactly.
    EXPECT_EQ(w.size.height, 800 - 9 - 9 - 20);
    EXPECT_EQ(c.origin.y, GFRectGetMaxY(w) + 10);
    EXPECT_TRUE(GFRectEqualToRect(widgetLayout->geometry()->frame(), w));
    // The texts' styles come from their storage.
    Ref<OBObject> provider = layout->stackedControlContainer_styleProviderForLayout(stack, title);
    auto* wp = dynamic_cast<HXWAnchoredWidgetWPStyleProvider*>(provider.get());
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->storage(), adornment->titleStorage());
    // The provider hands on the storage's own style, so both sides must give the same one.
    EXPECT_EQ(wp->paragraphStyleAtParIndex_effectiveRange(0, nullptr),
              adornment->titleStorage()->paragraphStyleAtParIndex_effectiveRange(0, nullptr));
}

TEST_F(HXWAnchoredWidgetLayoutTest, TheBackgroundIsDrawnBehindTheStackBetweenTheInsets) {
    Ref<HXWAnchoredWidgetInfo> info = anchored(200, 6, true);
    HXWAnchoredWidgetLayout* layout = layOut(info.get());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->children().size(), 2u);
    // The background comes first among the children, with the stack after it.
    auto* background = dynamic_cast<RVDLayout*>(layout->children()[0].get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->info(), widget->adornmentInfo()->background());
    ASSERT_EQ(layout->dependentLayouts().size(), 1u);
    const GFRect stack = layout->_stackLayout()->geometry()->frame();
    const GFRect frame = background->geometry()->frame();
    const GFEdgeInsets insets = layout->widgetInsets();
    // Each side inset is 6 of padding plus 30 of margin. The background gives up the margin but
    // keeps the padding, so it starts 30 inside the stack's frame.
    EXPECT_EQ(frame.origin.x, stack.origin.x + insets.left - 6);
    // The stack is 200 + 36 + 36 = 272 wide, and removing 72 - 12 = 60 leaves 212: the widget with
    // 6 of padding on either side.
    EXPECT_EQ(frame.size.width, stack.size.width - (insets.left + insets.right - 12));
    EXPECT_EQ(frame.origin.y, stack.origin.y);
    // Nothing is taken off vertically, so the top and bottom insets lie within the background.
    EXPECT_EQ(frame.size.height, stack.size.height);
}

TEST(HXWAnchoredWidgetInfo, HoldsItsWidgetAsItsParentAndHasNoChildInfos) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<THXWWidgetInfo> widget = THXWWidgetInfo::make(context.get(), {{0, 0}, {10, 10}});
    {
        // The inner scope holds the only named reference to the wrapping info, so leaving it lets
        // the info go while the widget lives on.
        Ref<HXWAnchoredWidgetInfo> info = HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(context.get(), widget);
        EXPECT_EQ(info->widgetInfo(), widget.get());
        EXPECT_EQ(widget->parentInfo(), info.get());
        EXPECT_TRUE(info->childInfos().empty());
        EXPECT_EQ(info->layoutClass(), obClassNamed("HXWAnchoredWidgetLayout"));
    }
    // The widget must not keep a pointer to a parent that is gone; the link is cleared when the
    // wrapping info is destroyed.
    EXPECT_EQ(widget->parentInfo(), nullptr);
}
