#pragma once
// A button of a navigation bar or toolbar: a title, an image, a system item
// (whose title is the system's word for it, "+" for add), a flexible or fixed
// space, or a custom view. A tap on its view sends its action to its target
// (not held; null is the responder chain) with the item as the sender.

#include "platform/core/OBSel.h"
#include "platform/ui/UXBarItem.h"
#include "platform/ui/UXButton.h"

enum UXBarButtonItemStyle : int64_t {
    UXBarButtonItemStylePlain = 0,
    UXBarButtonItemStyleBordered = 1,
    UXBarButtonItemStyleDone = 2,
};

enum UXBarButtonSystemItem : int64_t {
    UXBarButtonSystemItemDone = 0,
    UXBarButtonSystemItemCancel = 1,
    UXBarButtonSystemItemEdit = 2,
    UXBarButtonSystemItemSave = 3,
    UXBarButtonSystemItemAdd = 4,
    UXBarButtonSystemItemFlexibleSpace = 5,
    UXBarButtonSystemItemFixedSpace = 6,
    UXBarButtonSystemItemCompose = 7,
    UXBarButtonSystemItemReply = 8,
    UXBarButtonSystemItemAction = 9,
    UXBarButtonSystemItemOrganize = 10,
    UXBarButtonSystemItemBookmarks = 11,
    UXBarButtonSystemItemSearch = 12,
    UXBarButtonSystemItemRefresh = 13,
    UXBarButtonSystemItemStop = 14,
    UXBarButtonSystemItemCamera = 15,
    UXBarButtonSystemItemTrash = 16,
    UXBarButtonSystemItemPlay = 17,
    UXBarButtonSystemItemPause = 18,
    UXBarButtonSystemItemRewind = 19,
    UXBarButtonSystemItemFastForward = 20,
    UXBarButtonSystemItemUndo = 21,
    UXBarButtonSystemItemRedo = 22,
};

class UXBarButtonItem : public UXBarItem {
public:
    static Ref<UXBarButtonItem> makeWithTitle_style_target_action(std::string title, UXBarButtonItemStyle style,
                                                                   OBObject* target, OBSel action);
    static Ref<UXBarButtonItem> makeWithImage_style_target_action(Ref<UXImage> image, UXBarButtonItemStyle style,
                                                                   OBObject* target, OBSel action);
    static Ref<UXBarButtonItem> makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItem item, OBObject* target,
                                                                           OBSel action);
    static Ref<UXBarButtonItem> makeWithCustomView(Ref<UXView> view);
    static Ref<UXBarButtonItem> flexibleSpace() {
        return makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemFlexibleSpace, nullptr, {});
    }
    static Ref<UXBarButtonItem> fixedSpace(GFFloat width);

    UXBarButtonItemStyle style() const noexcept { return _style; }
    void setStyle(UXBarButtonItemStyle style);
    // −1 for an item that is not a system item.
    int64_t systemItem() const noexcept { return _systemItem; }
    bool isFlexibleSpace() const noexcept { return _systemItem == UXBarButtonSystemItemFlexibleSpace; }
    bool isFixedSpace() const noexcept { return _systemItem == UXBarButtonSystemItemFixedSpace; }
    bool isSpace() const noexcept { return isFlexibleSpace() || isFixedSpace(); }
    // A fixed space's width, or an item's own width instead of its fitting one (0: fit).
    GFFloat width() const noexcept { return _width; }
    void setWidth(GFFloat width);
    UXView* customView() const noexcept { return _customView.get(); }
    void setCustomView(Ref<UXView> view);
    OBObject* target() const { return _target.lock().get(); }
    void setTarget(OBObject* target) { _target = Weak<OBObject>(target); }
    OBSel action() const noexcept { return _action; }
    void setAction(OBSel action) { _action = action; }
    const Ref<UXColor>& tintColor() const noexcept { return _tint; }
    void setTintColor(Ref<UXColor> color);

    // The view a bar shows: the custom view, or a button of the title or image; null for spaces.
    Ref<UXView> makeView();
    // The item's action, as a tap on its view sends it.
    void sendAction(UXEvent* event = nullptr);
    // For its button.
    void buttonTapped(UXButton* button);

    static void obRegister(OBRegistry&);

protected:
    // For items that draw themselves (the library's upload item).
    UXBarButtonItem() = default;

private:
    UXBarButtonItemStyle _style = UXBarButtonItemStylePlain;
    int64_t _systemItem = -1;
    GFFloat _width = 0;
    Ref<UXView> _customView;
    Weak<OBObject> _target;
    OBSel _action;
    Ref<UXColor> _tint;
};
