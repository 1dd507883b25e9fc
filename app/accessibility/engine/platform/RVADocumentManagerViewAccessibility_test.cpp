// The document manager's grid is no part of this system: its category is tried on a stand-in scroll view
// registered under the engine's name, with its cells as real views.
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

class TAXDocumentManagerView : public UXScrollView {
public:
    // Starts true so that a pass which turns reuse off can be told from one that did nothing.
    bool _shouldReuseCells = true;
    OBArray _reusableCells, _placeholderViews;
    Ref<RVUIntegerKeyDictionary> _assignedCells = RVUIntegerKeyDictionary::make();
    int64_t _itemCount = 0;
    int intermediateEntered = 0;

    // Puts the view in the grid before handing it back. A removal by the category then shows as a
    // null superview.
    Ref<UXView> addedView() {
        Ref<UXView> v = UXView::makeWithFrame<UXView>({{0, 0}, {10, 10}});
        addSubview(v.get());
        return v;
    }
};

class RVADocumentManagerViewAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // Class definitions and the installed category belong to the process, so they are made
        // once and shared by both tests.
        static bool once = [] {
            using V = TAXDocumentManagerView;
            OBRegistry::shared()
                .def<V, UXScrollView>("RVADocumentManagerView")
                .ivar("_shouldReuseCells", &V::_shouldReuseCells)
                .ivar("_reusableCells", &V::_reusableCells)
                .ivar("_placeholderViews", &V::_placeholderViews)
                .ivar("_assignedCells", &V::_assignedCells)
                .ivar("_itemCount", &V::_itemCount)
                .function("_loadCellAtIndex:", +[](OBObject* self, OBSel, uint64_t index) {
                    // Stores the new view under the index it was asked for. That is the key the
                    // category looks up to decide whether a cell is missing, so a second pass
                    // finds it and does not load it again.
                    auto* grid = static_cast<V*>(self);
                    grid->_assignedCells->setObject_forKey(grid->addedView(), index);
                })
                .function("_enterIntermediateState", +[](OBObject* self, OBSel) { ++static_cast<V*>(self)->intermediateEntered; });
            RVAccessibilityInstallSafeCategory("RVADocumentManagerViewAccessibility");
            return true;
        }();
        (void)once;
    }
    // The running flag is shared by all tests in the process, and leaving it on would make a later
    // grid load its cells unasked.
    void TearDown() override { UXAccessibilityStatus::setScreenReaderRunning(false); }

    // A grid of five documents, the first two with cells, one reusable cell and one placeholder.
    static Ref<TAXDocumentManagerView> grid() {
        Ref<TAXDocumentManagerView> g = UXView::makeWithFrame<TAXDocumentManagerView>({{0, 0}, {100, 100}});
        // A content height of 1000 in a frame of 100 leaves room for the scrolls to 300 and to the
        // view at 600.
        g->setContentSize({100, 1000});
        g->_itemCount = 5;
        // Fills indexes 0 and 1. With an item count of 5, a pass under the screen reader has to
        // load 2, 3 and 4.
        for (uint64_t i = 0; i < 2; ++i) g->_assignedCells->setObject_forKey(g->addedView(), i);
        g->_reusableCells = {OBValue(Ref<OBObject>(g->addedView()))};
        g->_placeholderViews = {OBValue(Ref<OBObject>(g->addedView()))};
        return g;
    }
};

TEST_F(RVADocumentManagerViewAccessibility, WhileTheScreenReaderRunsEveryDocumentKeepsACell) {
    struct Case { bool running; bool viaScroll; };
    // The first case is the control: with the screen reader off, a layout must leave reuse, both
    // arrays and the two cells as they were. The other two reach the same pass by its two entry
    // points.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        UXAccessibilityStatus::setScreenReaderRunning(c.running);
        Ref<TAXDocumentManagerView> g = grid();
        // Taken before the pass, which empties the array. The reference keeps the view alive so
        // that its superview can still be asked for afterwards.
        Ref<UXView> reusable(dynamic_cast<UXView*>(g->_reusableCells[0].object().get()));
        if (c.viaScroll) g->setContentOffset({0, 300});
        else obSend<void>(g.get(), obSel("layoutSubviews"));
        const char* how = c.viaScroll ? "after a scroll" : "after a layout";
        EXPECT_EQ(g->_shouldReuseCells, !c.running) << how;
        EXPECT_EQ(g->_assignedCells->count(), c.running ? 5u : 2u) << how;
        EXPECT_EQ(g->_reusableCells.empty(), c.running) << how;
        EXPECT_EQ(g->_placeholderViews.empty(), c.running) << how;
        EXPECT_EQ(reusable->superview() == nullptr, c.running) << how;
    }
}

TEST_F(RVADocumentManagerViewAccessibility, AnAccessibilityScrollEntersTheIntermediateStateFirst) {
    Ref<TAXDocumentManagerView> g = grid();
    // Lies from 600 to 650, below the visible 100. Bringing its lower edge into view takes an
    // offset of 550, hence the check for more than 500.
    Ref<UXView> far = UXView::makeWithFrame<UXView>({{0, 600}, {50, 50}});
    g->addSubview(far.get());
    // Sent to the view and not to the grid, so the test also covers the way the request reaches
    // the grid's own scroll method.
    EXPECT_TRUE(obSend<bool>(far.get(), obSel("_accessibilityScrollToVisible")));
    EXPECT_EQ(g->intermediateEntered, 1);
    EXPECT_GT(g->contentOffset().y, 500);
}

}  // namespace
