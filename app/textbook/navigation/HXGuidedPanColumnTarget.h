#pragma once
// A column of a body layout as the guided pan's focus: the column's rect with
// a margin, read at the scale that fits it across; its wells are the column
// and the previous and next stops of the layout tree's navigation.

#include "app/textbook/navigation/HXGuidedPanTarget.h"

class RVDLayout;
class RVWPColumn;

class HXGuidedPanColumnTarget : public HXGuidedPanTarget {
public:
    static constexpr double kMargin = 15;             // unscaled points round the column
    static constexpr double kStripHalfWidth = 10;     // screen points each side of the column's middle
    static constexpr double kBlendDistance = 240;     // screen points
    static constexpr double kSmoothWeight = 0.2;

    ~HXGuidedPanColumnTarget() override;
    static Ref<HXGuidedPanColumnTarget> make() { return adopt(new HXGuidedPanColumnTarget()); }
    // None without a layout (that lays out text) and a column.
    static Ref<HXGuidedPanColumnTarget> makeWithLayout_column(RVDLayout* layout, RVWPColumn* column);
    // "initWithLayout:column:": made by name, it stays empty (and not targeted) without both.
    void initWithLayout_column(OBObject* layout, OBObject* column);

    RVDLayout* layout() const noexcept { return _layout.get(); }
    RVWPColumn* column() const noexcept { return _column.get(); }

    GFRect guidedPanTargetUnscaledRect() override;
    GFRect guidedPanTargetUnscaledPageRect() override;
    double viewScaleWithController(HXGuidedPanController* controller) override;
    int32_t guidedPanTargetKind() override { return kColumn; }
    Ref<HXGuidedPanTarget> guidedPanTargetUpdatedTargetForLocation_withController(RVDContentLocation*, HXGuidedPanController*) override {
        return Ref<HXGuidedPanTarget>(this);
    }
    void guidedPanTargetAddWellsToArray_withController(std::vector<Ref<HXGuidedPanWell>>* wells,
                                                       HXGuidedPanController* controller) override;
    bool guidedPanTargetIsTargeted() override { return _layout && _column; }
    int64_t guidedPanRelativePageIndexWithController(HXGuidedPanController* controller) override;

    static void obRegister(OBRegistry& r);

private:
    HXGuidedPanColumnTarget();
    Ref<RVDLayout> _layout;
    Ref<RVWPColumn> _column;
};
