#pragma once
// The row of buttons under a review's pages: a round previous arrow at the
// left, a round next arrow at the right and the check-answer button centred
// between them. It places the three button layouts and gives their rep the
// widget's colours and the buttons' font; the widget's layout is its delegate
// (HXWReviewControlsLayoutDelegate, not held) and gives it its tag.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <string>
#include <vector>

class HXWButtonControlLayout;
class RVUColor;

class HXWReviewControlsLayout : public HXWContainerLayout, public HXWControl, public RVDLayoutGeometryProvider {
public:
    // "HXWReviewControlTag": which button a child is.
    enum HXWReviewControlTag : uint64_t { kPrevButtonTag = 0, kNextButtonTag = 1, kCheckAnswerButtonTag = 2 };
    static constexpr GFFloat kArrowSide = 31;
    static constexpr GFFloat kCheckAnswerWidth = 107;
    static constexpr GFFloat kButtonHeight = 31;
    static constexpr GFFloat kButtonTop = 2;
    static constexpr double kButtonFontSize = 12;

    static Ref<HXWReviewControlsLayout> makeWithDelegate(OBObject* delegate);  // "initWithDelegate:"
    static Ref<HXWReviewControlsLayout> make() { return makeWithDelegate(nullptr); }  // "init"
    ~HXWReviewControlsLayout() override;
    // For one made by class name.
    void initWithDelegate(OBObject* delegate);

    uint64_t tag() const override { return _tag; }
    void setTag(uint64_t tag) { _tag = tag; }
    uint64_t index() const override { return _index; }
    void setIndex(uint64_t index) { _index = index; }
    HXWButtonControlLayout* prevButton() const noexcept { return _prevButton.get(); }
    HXWButtonControlLayout* nextButton() const noexcept { return _nextButton.get(); }
    HXWButtonControlLayout* checkAnswerButton() const noexcept { return _checkAnswerButton.get(); }
    OBObject* delegate() const { return _delegate.lock().get(); }

    // The buttons' frames in this layout, from its width.
    GFRect prevButtonFrame() const;
    GFRect nextButtonFrame() const;
    GFRect checkAnswerButtonFrame() const;
    double buttonCornerRadius() const { return 3; }
    double buttonStrokeWidth() const { return 1; }
    std::string buttonFontName() const;
    double buttonFontSize() const { return kButtonFontSize; }
    // The delegate's colours; black and black at 0.4 without one.
    Ref<RVUColor> primaryColor() const;
    Ref<RVUColor> disabledPrimaryColor() const;

    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts": the buttons
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;  // "layoutGeometryForLayout:"

    static void obRegister(OBRegistry&);

private:
    HXWReviewControlsLayout() = default;
    GFFloat width() const;
    void impl_updateChildrenFromInfo();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();

    uint64_t _tag = OBNotFound;
    uint64_t _index = OBNotFound;
    Ref<HXWButtonControlLayout> _prevButton;
    Ref<HXWButtonControlLayout> _nextButton;
    Ref<HXWButtonControlLayout> _checkAnswerButton;
    Weak<OBObject> _delegate;
    GFFloat _placedWidth = -1;
};
