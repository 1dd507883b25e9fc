#pragma once
// Lays out the search screen under its bar: the container and the results
// table above the 44-point footer toolbar.

#include "platform/ui/UXView.h"

class FLSearchBackgroundView : public UXView {
public:
    static constexpr GFFloat kFooterHeight = 44;
    static constexpr GFFloat kFooterMinimumWidth = 320;

    FLSearchBackgroundView() = default;
    static Ref<FLSearchBackgroundView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLSearchBackgroundView>(frame); }

    UXView* containerView() const noexcept { return _containerView.get(); }
    void setContainerView(UXView* v) { _containerView = Ref<UXView>(v); }
    UXView* resultsTable() const noexcept { return _resultsTable.get(); }
    void setResultsTable(UXView* v) { _resultsTable = Ref<UXView>(v); }
    UXView* footerView() const noexcept { return _footerView.get(); }
    void setFooterView(UXView* v) { _footerView = Ref<UXView>(v); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    Ref<UXView> _containerView, _resultsTable, _footerView;
};
