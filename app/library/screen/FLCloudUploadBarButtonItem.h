#pragma once
// The library toolbar's upload item: an animated cloud in a toolbar button.
// State 0 shows the archive's first frame, any other state the frame at half
// its duration; a change of state plays the half of the animation that leads
// from one look to the other (only while the button is in a window). Without
// its archive the item still works as a button, showing no picture.

#include "platform/ui/UXBarButtonItem.h"

class FLToolbarButton;
class OBKeyValueObservation;
class OBRegistry;
class UXColor;
class VXSlatebitPlayer;

class FLCloudUploadBarButtonItem : public UXBarButtonItem {
public:
    // The archive of the main screen's scale: 2 on a 2x screen, else 1 (a 3x screen too).
    static constexpr const char* kArchiveNameFormat = "doc_sync_cloud_updated_%dx";
    static constexpr GFFloat kHighlightedAlpha = 0.2;

    static Ref<FLCloudUploadBarButtonItem> initWithTarget_action(OBObject* target, OBSel action);
    ~FLCloudUploadBarButtonItem() override;

    uint64_t state() const noexcept { return _state; }
    void setState(uint64_t state) { setState_animated(state, false); }
    void setState_animated(uint64_t state, bool animated);
    GFFloat extraWidth() const noexcept { return _extraWidth; }
    void setExtraWidth(GFFloat width);
    FLToolbarButton* slatebitView() const noexcept { return _slatebitView.get(); }
    VXSlatebitPlayer* slatebitPlayer() const noexcept { return _slatebitPlayer.get(); }

    // The item's own width when it has one, else the picture's width and the extra width.
    GFFloat width() const;
    void setWidth(GFFloat width);
    void setTintColor(Ref<UXColor> color);
    GFEdgeInsets imageInsets() const noexcept { return _imageInsets; }
    void setImageInsets(GFEdgeInsets insets);
    // The archive's name for a screen scale.
    static std::string archiveNameForScale(GFFloat scale);

    static void obRegister(OBRegistry&);

private:
    FLCloudUploadBarButtonItem() = default;
    void highlightedDidChange(const OBDictionary& change);
    // The toolbar reads the base item's width: keep it the effective one.
    void publishWidth();

    uint64_t _state = 0;
    GFFloat _extraWidth = 0;
    GFFloat _ownWidth = 0;
    GFEdgeInsets _imageInsets{};
    Ref<FLToolbarButton> _slatebitView;
    Ref<VXSlatebitPlayer> _slatebitPlayer;
    Ref<OBKeyValueObservation> _highlightObservation;
};
