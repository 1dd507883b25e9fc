#pragma once
// A table header holding one search field centred between two hairlines.

#include "platform/ui/UXView.h"

class VXSearchField;

class VXSearchTableHeader : public UXView {
public:
    VXSearchTableHeader() = default;
    // Made 1 × 1; its owner sizes it.
    VXSearchField* searchField() const noexcept { return _searchField.get(); }
    UXView* topLineView() const noexcept { return _topLineView.get(); }
    UXView* bottomLineView() const noexcept { return _bottomLineView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();

    Ref<VXSearchField> _searchField;
    Ref<UXView> _topLineView;
    Ref<UXView> _bottomLineView;
};
