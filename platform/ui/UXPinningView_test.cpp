#include "platform/ui/UXPinningView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

namespace {

// A source two levels down in a tree, and a pinning view over the whole tree.
class UXPinningViewTest : public UXToolkitTest {
protected:
    Ref<UXView> root = UXView::make({{0, 0}, {400, 400}});
    Ref<UXView> holder = UXView::make({{50, 60}, {200, 200}});
    Ref<UXView> source = UXView::make({{10, 20}, {30, 40}});
    Ref<UXPinningView> pinning = UXPinningView::make({{0, 0}, {400, 400}});
    Ref<UXView> content = UXView::make();

    void SetUp() override {
        UXToolkitTest::SetUp();
        root->addSubview(holder.get());
        holder->addSubview(source.get());
        root->addSubview(pinning.get());
        pinning->setContentView(content.get());
        pinning->setSourceView(source.get());
    }
};

TEST_F(UXPinningViewTest, TheContentFollowsTheSourceAndEveryViewAboveIt) {
    EXPECT_EQ(content->superview(), pinning.get());
    EXPECT_EQ(content->frame(), (GFRect{{60, 80}, {30, 40}}));
    source->setFrame({{100, 20}, {30, 40}});  // the source moves (a slider's thumb)
    EXPECT_EQ(content->frame(), (GFRect{{150, 80}, {30, 40}}));
    holder->setCenter({200, 200});  // the view holding it moves
    EXPECT_EQ(content->frame(), (GFRect{{200, 120}, {30, 40}}));
    source->setBounds({{0, 0}, {50, 10}});  // it grows about its centre
    EXPECT_EQ(content->frame(), source->convertRect_toView(source->bounds(), pinning.get()));
    pinning->setFrame({{0, 100}, {400, 300}});  // the pinning view itself moves
    EXPECT_EQ(content->frame(), source->convertRect_toView(source->bounds(), pinning.get()));
    // A source moved under another view is followed there.
    Ref<UXView> other = UXView::make({{300, 300}, {50, 50}});
    root->addSubview(other.get());
    other->addSubview(source.get());
    pinning->setNeedsLayout();
    pinning->layoutIfNeeded();
    other->setFrame({{310, 300}, {50, 50}});
    EXPECT_EQ(content->frame(), source->convertRect_toView(source->bounds(), pinning.get()));
    holder->setCenter({100, 100});  // the old holder no longer counts
    EXPECT_EQ(content->frame(), source->convertRect_toView(source->bounds(), pinning.get()));
}

TEST_F(UXPinningViewTest, WithoutASourceInTheSameTreeTheContentStaysAndANewContentViewReplacesTheOld) {
    const GFRect pinned = content->frame();
    source->removeFromSuperview();
    source->setFrame({{0, 0}, {5, 5}});
    pinning->updatePinnedFrame();
    EXPECT_EQ(content->frame(), pinned);
    pinning->setSourceView(nullptr);
    holder->setCenter({10, 10});
    EXPECT_EQ(content->frame(), pinned);
    {
        // A source that went away is let go.
        Ref<UXView> brief = UXView::make({{1, 2}, {3, 4}});
        root->addSubview(brief.get());
        pinning->setSourceView(brief.get());
        EXPECT_EQ(content->frame(), (GFRect{{1, 2}, {3, 4}}));
        brief->removeFromSuperview();
    }
    EXPECT_FALSE(pinning->sourceView());
    pinning->updatePinnedFrame();
    Ref<UXView> next = UXView::make();
    pinning->setContentView(next.get());
    EXPECT_EQ(content->superview(), nullptr);
    EXPECT_EQ(next->superview(), pinning.get());
    EXPECT_EQ(obClassNameOf(pinning.get()), "UXPinningView");
}

}  // namespace
