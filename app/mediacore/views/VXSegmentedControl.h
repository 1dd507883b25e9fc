#pragma once
// The kit's segmented control: a row of equal-width segment buttons over two
// stretchable backgrounds (normal and selected) rendered at the control's size
// and sliced per segment, with an optional divider. Single, multiple, empty
// and momentary selection; each tap calls the value-changed and then the
// touch-up-inside actions of every target, once.

#include "platform/core/OBIndexSet.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXControl.h"

#include <string_view>
#include <vector>

class OBClass;
class UXButton;
class UXColor;
class UXFont;
class UXImage;
class UXImageView;
class UXLabel;

// Keys of the values each segment button carries.
inline constexpr std::string_view kVXSegmentedControlButtonLastState = "kVXSegmentedControlButtonLastState";
inline constexpr std::string_view kVXSegmentedControlButtonNormalFont = "kVXSegmentedControlButtonNormalFont";
inline constexpr std::string_view kVXSegmentedControlButtonHighlightedFont = "kVXSegmentedControlButtonHighlightedFont";
inline constexpr std::string_view kVXSegmentedControlButtonDisabledFont = "kVXSegmentedControlButtonDisabledFont";
inline constexpr std::string_view kVXSegmentedControlButtonSelectedFont = "kVXSegmentedControlButtonSelectedFont";

class VXSegmentedControl : public UXControl {
public:
    VXSegmentedControl() = default;
    ~VXSegmentedControl() override;
    // Items are titles (strings) or images; any other item makes no segment.
    static Ref<VXSegmentedControl> initWithItems(std::vector<OBValue> items);
    static Ref<VXSegmentedControl> initWithItems_controlEvents(std::vector<OBValue> items, uint64_t events);
    static GFFloat defaultHeightForStyle(int64_t style) { return style == 2 ? 30 : 44; }
    // The class of the segment buttons.
    static OBClass* buttonClass();

    // --- Segments ------------------------------------------------------------------------
    uint64_t numberOfSegments() const noexcept { return _mButtonSegments.size(); }
    void insertSegmentWithTitle_atIndex_animated(const std::string& title, uint64_t index, bool animated);
    void insertSegmentWithImage_atIndex_animated(Ref<UXImage> image, uint64_t index, bool animated);
    void removeSegmentAtIndex_animated(uint64_t index, bool animated);
    void removeAllSegments();
    // The button of a segment; null past the end.
    UXButton* buttonAtIndex(uint64_t index) const;

    // Per segment: an index past the end changes nothing and reads nil, 0, NO or a zero size.
    void setTitle_forSegmentAtIndex(const std::string& title, uint64_t index);
    std::string titleForSegmentAtIndex(uint64_t index) const;
    void setImage_forSegmentAtIndex(Ref<UXImage> image, uint64_t index);
    Ref<UXImage> imageForSegmentAtIndex(uint64_t index) const;
    void setImage_forState_forSegmentAtIndex(Ref<UXImage> image, uint64_t state, uint64_t index);
    void setTitleColor_forState_forSegmentAtIndex(Ref<UXColor> color, uint64_t state, uint64_t index);
    void setTitleShadowColor_forState_forSegmentAtIndex(Ref<UXColor> color, uint64_t state, uint64_t index);
    void setTitleFont_forSegmentAtIndex(Ref<UXFont> font, uint64_t index);
    void setTitleFont_forState_forSegmentAtIndex(Ref<UXFont> font, uint64_t state, uint64_t index);
    UXLabel* titleLabelForSegmentAtIndex(uint64_t index) const;
    void setTag_forSegmentAtIndex(int64_t tag, uint64_t index);
    int64_t tagForSegmentAtIndex(uint64_t index) const;
    void setWidth_forSegmentAtIndex(GFFloat width, uint64_t index);
    GFFloat widthForSegmentAtIndex(uint64_t index) const;
    void setContentOffset_forSegmentAtIndex(GFSize offset, uint64_t index);
    GFSize contentOffsetForSegmentAtIndex(uint64_t index) const;
    void setEnabled_forSegmentAtIndex(bool enabled, uint64_t index);
    bool isEnabledForSegmentAtIndex(uint64_t index) const;
    // The first segment with the tag, or the not-found value.
    uint64_t segmentIndexForSegmentWithTag(int64_t tag) const;

    // --- Selection -----------------------------------------------------------------------
    const Ref<OBIndexSet>& selectedSegmentIndices() const noexcept { return _mSelectedSegmentIndices; }
    void setSelectedSegmentIndices(const OBIndexSet* indices);
    // -1 while multiple selection is allowed; the not-found value for no selection.
    int64_t selectedSegmentIndex() const;
    void setSelectedSegmentIndex(int64_t index);
    int64_t lastPressedSegmentIndex() const noexcept { return _mLastPressedSegmentIndex; }
    bool allowsMultipleSelection() const noexcept { return _mAllowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on);
    bool allowsEmptySelection() const noexcept { return _mAllowsEmptySelection; }
    void setAllowsEmptySelection(bool on);
    bool isMomentary() const noexcept { return momentary; }
    void setMomentary(bool on) { momentary = on; }

    // --- Appearance ----------------------------------------------------------------------
    void setBackgroundImage_forState(Ref<UXImage> image, uint64_t state);
    const Ref<UXImage>& dividerImage() const noexcept { return _mDividerImage; }
    void setDividerImage(Ref<UXImage> image);
    void setAdjustsImageWhenHighlighted(bool on);
    const Ref<UXColor>& textSelectedColor() const noexcept { return _mTextSelectedColor; }
    void setTextSelectedColor(Ref<UXColor> color) { _mTextSelectedColor = std::move(color); }
    const Ref<UXColor>& textNormalColor() const noexcept { return _mTextNormalColor; }
    void setTextNormalColor(Ref<UXColor> color) { _mTextNormalColor = std::move(color); }
    int64_t segmentedControlStyle() const noexcept { return _segmentedControlStyle; }
    void setSegmentedControlStyle(int64_t style);
    const Ref<UXFont>& startingFont() const noexcept { return _startingFont; }
    void setStartingFont(Ref<UXFont> font) { _startingFont = std::move(font); }

    void updateAppearance();
    void updateFontForButton_forced(UXButton* button, bool forced);
    Ref<UXImage> controllerImageForState(uint64_t state) const;
    void align();
    void tappedSegment(UXButton* button);

    static void obRegister(OBRegistry&);

private:
    void sharedInitWithItems_controlEvents(std::vector<OBValue> items, uint64_t events);
    Ref<UXButton> makeButton();
    Ref<UXButton> makeButtonWithItem(const OBValue& item);
    void insertSegment(const OBValue& item, uint64_t index);
    void stopObserving(UXButton* button);
    GFFloat segmentWidth() const;
    // The divider view after segment `index`, reused from one rebuild to the next.
    Ref<UXView> dividerAt(size_t index, GFRect frame);
    void sendActionsOfEvent(uint64_t event);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size);
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                     void* context);

    std::vector<OBValue> _mItems;
    std::vector<Ref<UXButton>> _mButtonSegments;
    Ref<UXImage> _mBackgroundImage;
    Ref<UXImage> _mBackgroundImageSelected;
    Ref<UXImage> _mDividerImage;
    Ref<UXColor> _mTextSelectedColor;
    Ref<UXColor> _mTextNormalColor;
    Ref<OBIndexSet> _mSelectedSegmentIndices = OBIndexSet::make();
    int64_t _mLastPressedSegmentIndex = -1;
    bool _mAllowsMultipleSelection = false;
    bool _mAllowsEmptySelection = false;
    uint64_t _mControlEvents = 0;
    int64_t _segmentedControlStyle = 0;
    bool momentary = false;
    Ref<UXFont> _startingFont;
    std::vector<Ref<UXImageView>> _dividers;
};
