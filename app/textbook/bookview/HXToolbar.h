#pragma once
// The open book's top toolbar: a left group, a title item centred in the room
// the groups leave (cut to fit), and a right group. It can report a height of
// its own and pin the title's view to a given frame after each layout.

#include "platform/ui/UXToolbar.h"

#include <vector>

class OBRegistry;

class HXToolbar : public UXToolbar {
public:
    using Items = std::vector<Ref<UXBarButtonItem>>;

    static Ref<HXToolbar> make(GFRect frame = GFRectZero) { return makeWithFrame<HXToolbar>(frame); }

    bool bottom() const noexcept { return _bottom; }
    void setBottom(bool bottom);
    const Items& leftItems() const noexcept { return _leftItems; }
    void setLeftItems(Items items);
    UXBarButtonItem* centerItem() const noexcept { return _centerItem.get(); }
    void setCenterItem(Ref<UXBarButtonItem> item);
    const Items& rightItems() const noexcept { return _rightItems; }
    void setRightItems(Items items);
    GFFloat contentHeightOverride() const noexcept { return _contentHeightOverride; }
    void setContentHeightOverride(GFFloat height);
    GFRect centerItemFrameOverride() const noexcept { return _centerItemFrameOverride; }
    void setCenterItemFrameOverride(GFRect frame);
    // Hides the bar's hairline when NO.
    void setSeparatorsVisible(bool visible);

    // "_widthOfItems:": the room the items take, with the gaps the bar puts between them.
    GFFloat _widthOfItems(const Items& items) const;
    // The free room between the two groups' custom views, inset for the size class.
    GFRect rectAvailableToCenterItem();

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXToolbar() = default;

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_intrinsicContentSize();
    // The platform items for the three groups, with the spaces that centre the title.
    Items arrangedItems();
    void appendCenterItem(Items& list);
    void applyCenterFrameOverride();

    bool _bottom = false;
    Items _leftItems;
    Ref<UXBarButtonItem> _centerItem;
    Items _rightItems;
    GFFloat _contentHeightOverride = 0;
    GFRect _centerItemFrameOverride = GFRectNull;
};
