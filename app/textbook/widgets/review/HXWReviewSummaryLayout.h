#pragma once
// The last page of a review: while answers are being checked it holds
// "Checking Answers…", then the results line ("2 out of 3 Answers Correct")
// above the congratulation or the advice to go back. The texts sit in two
// stacks (results, tag 7; checking, tag 6) that it answers as their delegate;
// the widget's layout is its delegate (HXWReviewSummaryLayoutDelegate, not
// held) and gives the counts, the styles and the context of the texts.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"

#include <string>
#include <vector>

class HXWStackedControlContainer;
class HXWStackedControlContainerLayout;
class RVWPLayout;
class RVWPStorage;

class HXWReviewSummaryLayout : public HXWContainerLayout, public HXWStackedControlContainerLayoutDelegate {
public:
    enum StackTag : uint64_t { kCheckingStackTag = 6, kResultStackTag = 7 };
    static constexpr double kCheckingIndent = 40;

    static Ref<HXWReviewSummaryLayout> makeWithDelegate(OBObject* delegate);  // "initWithDelegate:"
    ~HXWReviewSummaryLayout() override;
    // For one made by class name.
    void initWithDelegate(OBObject* delegate);

    OBObject* delegate() const { return _delegate.lock().get(); }
    RVWPStorage* summaryStorage() const noexcept { return _summaryStorage.get(); }
    RVWPStorage* instructionalStorage() const noexcept { return _instructionalStorage.get(); }
    RVWPStorage* checkingAnswerStorage() const noexcept { return _checkingAnswerStorage.get(); }
    HXWStackedControlContainer* resultStack() const noexcept { return _resultStack.get(); }
    HXWStackedControlContainer* checkingStack() const noexcept { return _checkingStack.get(); }

    // The delegate's counts changed: the texts are made again.
    void answersUpdated();
    // The stacks' layouts under this one, and the text layouts in them; none before they are made.
    HXWStackedControlContainerLayout* checkingLayout() const;
    HXWStackedControlContainerLayout* resultsLayout() const;
    RVWPLayout* checkingWPLayout() const;
    RVWPLayout* summaryWPLayout() const;
    RVWPLayout* instructionalWPLayout() const;
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts": every layout below
    void invalidateSize();                                 // "invalidateSize": the texts too

    // "storageWithStyle:string:": a text in the delegate's context in the paragraph style, " " for no string.
    Ref<OBObject> storageWithStyle_string(OBObject* style, const std::string& string);

    // The stacks.
    std::vector<Ref<OBObject>> controlContainerChildInfosForLayout(OBObject* container);
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject* container) override;
    GFFloat stackedControlContainerWidth(OBObject*) override;
    GFPoint stackedControlContainerOrigin(OBObject*) override { return {0, 0}; }
    GFEdgeInsets stackedControlContainerInsets(OBObject*) override { return {13, 15, 13, 15}; }
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) override { return 25; }
    int64_t stackedControlContainer_alignmentForLayout(OBObject*, RVDLayout*) override { return HXWStackAlignCenter; }
    int64_t stackedControlContainerVerticalAlignment(OBObject*) override { return 1; }
    GFFloat stackedControlContainerMinHeight(OBObject*) override;
    bool stackedControlContainer_autoGrowHorizontallyTextLayout(OBObject*, OBObject*) const { return true; }

    static void obRegister(OBRegistry&);

private:
    HXWReviewSummaryLayout() = default;
    RVPObjectContext* context() const;
    Ref<RVWPStorage> makeStorage(OBObject* style, const std::string& string);
    void replaceText(RVWPStorage* storage, const std::string& text);
    void p_updateStorages();
    HXWStackedControlContainerLayout* stackLayout(const HXWStackedControlContainer* stack) const;
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();

    Weak<OBObject> _delegate;
    Ref<RVWPStorage> _summaryStorage;
    Ref<RVWPStorage> _instructionalStorage;
    Ref<RVWPStorage> _checkingAnswerStorage;
    Ref<HXWStackedControlContainer> _resultStack;
    Ref<HXWStackedControlContainer> _checkingStack;
    GFSize _placedSize{-1, -1};
};
