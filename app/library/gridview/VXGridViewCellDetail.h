#pragma once
// A grid cell with a second line of text under its title and a now-playing
// icon that takes the detail line's place while its item plays.

#include "app/library/gridview/VXGridViewCell.h"

class VXGridViewCellDetail : public VXGridViewCell {
public:
    static Ref<VXGridViewCellDetail> make(GFRect frame = GFRectZero) { return makeWithFrame<VXGridViewCellDetail>(frame); }
    VXGridViewCellDetail();
    ~VXGridViewCellDetail() override;

    static Ref<UXImage> nowPlayingListItemIcon();
    static Ref<UXImage> nowPlayingListItemIconSelected();
    // Made on first use: the first icon, centred without scaling, the second when highlighted.
    UXImageView* currentlyPlayingIcon();
    bool isCurrentlyPlaying() const noexcept { return _currentlyPlayingIcon != nullptr; }
    void setIsCurrentlyPlaying(bool playing);
    // Made on first use, with the cell's title as its first text.
    UXLabel* detailText();
    void setDetailText(Ref<UXLabel> label);
    UXImageView* existingCurrentlyPlayingIcon() const noexcept { return _currentlyPlayingIcon.get(); }
    GFRect detailRectForBounds(GFRect bounds);

    static void obRegister(OBRegistry&);

private:
    GFRect impl_titleRectForBounds(GFRect bounds);
    void impl_layoutSubviews();
    void impl_prepareForReuse();

    Ref<UXImageView> _currentlyPlayingIcon;
    Ref<UXLabel> _detailText;
};
