#pragma once
// One row of the chapter table: the section's identifier on the left, its
// title in the middle and its page number on the right, made by the interface
// "HXChapterViewTableController".

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class OBRegistry;
class UXLabel;

class HXChapterViewTableControllerCell : public UXTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HXChapterViewTableControllerCell";
    static constexpr const char* kInterfaceName = "HXChapterViewTableController";
    // The cell as its interface makes it, labels and all.
    static Ref<HXChapterViewTableControllerCell> makeFromInterface();

    UXLabel* sectionLabel() const noexcept { return _sectionLabel.get(); }
    void setSectionLabel(UXLabel* label);
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    void setTitleLabel(UXLabel* label);
    UXLabel* pageLabel() const noexcept { return _pageLabel.get(); }
    void setPageLabel(UXLabel* label);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXChapterViewTableControllerCell() = default;
    void impl_layoutSubviews();

private:
    void replaceLabel(Ref<UXLabel>& held, UXLabel* label);
    Ref<UXLabel> _sectionLabel, _titleLabel, _pageLabel;
};
