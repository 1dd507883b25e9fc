#pragma once
// The kit's toolbar: filled from left items, right items and a title in the
// middle, it keeps a title view centred in the room the other items leave,
// shrinking or hiding it when that room is too small. It can report a fixed
// height, indent its left items and nudge a text title vertically.

#include "platform/ui/UXToolbar.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t VXToolbarItemEdgePaddingBorderedPad = 7;
inline constexpr int32_t VXToolbarItemEdgePaddingBorderedPhone = 6;
inline constexpr float VXToolbarTitleTextPhoneOffset = -0.5f;

class VXToolbar : public UXToolbar {
public:
    using Items = std::vector<Ref<UXBarButtonItem>>;
    VXToolbar() = default;

    // The title view is sized and centred by the toolbar.
    void setLeftItems_rightItems_titleView_animated(Items left, Items right, Ref<UXView> titleView, bool animated);
    // The title item keeps its own width.
    void setLeftItems_rightItems_titleItem_animated(Items left, Items right, Ref<UXBarButtonItem> titleItem,
                                                    bool animated);
    Items _allItemsWithLeftItems_rightItems_titleItem(const Items& left, const Items& right,
                                                      const Ref<UXBarButtonItem>& titleItem) const;

    UXView* titleView() const noexcept { return _titleView.get(); }
    UXBarButtonItem* titleViewBarButtonItem() const noexcept { return _titleViewBarButtonItem.get(); }
    GFFloat textViewOffset() const noexcept { return _textViewOffset; }
    void setTextViewOffset(GFFloat offset);
    GFFloat fixedHeight() const noexcept { return _fixedHeight; }
    void setFixedHeight(GFFloat height) { _fixedHeight = height; }
    GFFloat leftMarginOverride() const noexcept { return _leftMarginOverride; }
    void setLeftMarginOverride(GFFloat margin) { _leftMarginOverride = margin; }

    // The free room in the middle; the null rectangle when there is none.
    GFRect centerFrame();
    std::vector<Ref<UXView>> _toolbarItemSubviewsExcludingView(const UXView* view) const;
    void _adjustTitleTextOffset();
    void layoutBackgroundViewConsideringStatusBarHidden(bool hidden);

    static void obRegister(OBRegistry&);

protected:
    static bool isPad();

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    void baseLayout();

    Ref<UXView> _titleView;
    Ref<UXBarButtonItem> _titleViewBarButtonItem;
    bool _autoResizeTitle = false;
    GFFloat _textViewOffset = 0;
    GFFloat _fixedHeight = -1;
    GFFloat _leftMarginOverride = -1;
};
