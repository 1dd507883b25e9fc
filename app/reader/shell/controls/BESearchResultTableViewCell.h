#pragma once
// One in-book search hit: the chapter title over the excerpt (a search result
// label, bold where it matched), the page number at the trailing edge. The
// row is as tall as its intrinsic height: 97 points on a tablet, 77 on a phone.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class BESearchResultLabel;
class BETableViewCellPageNumberLabel;

class BESearchResultTableViewCell : public UXTableViewCell {
public:
    static constexpr GFFloat pageNumberWidth = 60;

    BESearchResultTableViewCell() = default;
    static Ref<BESearchResultTableViewCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style,
                                                                         std::string reuseIdentifier);

    // The excerpt, in place of the plain subtitle label.
    BESearchResultLabel* detailTextLabel() const noexcept { return _resultLabel.get(); }
    // The same label, in the base's shape, for sends by name.
    UXLabel* resultLabel() const noexcept;
    BETableViewCellPageNumberLabel* pageNumberLabel() const noexcept { return _pageNumberLabel.get(); }
    GFSize intrinsicContentSize() const { return {-1, rowHeight()}; }
    // The row height on this device.
    static GFFloat rowHeight();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    GFSize impl_intrinsicContentSize() { return intrinsicContentSize(); }

    Ref<BESearchResultLabel> _resultLabel;
    Ref<BETableViewCellPageNumberLabel> _pageNumberLabel;
};
