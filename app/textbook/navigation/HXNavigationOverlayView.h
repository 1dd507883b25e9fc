#pragma once
// The bar laid over the book after a jump: a back and a forward button through the page history, and a title.
// The pill look has two dark pill buttons with arrows; the plain look text buttons at the margins, a centred
// title and a hairline along the top. Touches off the two buttons reach the book beneath.

#include "app/textbook/navigation/HXNavigationHistoryStepperChrome.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

#include <string>

class OBRegistry;

class HXNavigationOverlayView : public UXView, public HXNavigationHistoryStepperChrome {
public:
    static constexpr GFFloat kPillWidth = 145, kPillHeight = 24, kPillInset = 10, kFontSize = 13;

    static Ref<HXNavigationOverlayView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXNavigationOverlayView>(frame); }

    bool tambleClassicStyle() const noexcept { return _tambleClassicStyle; }
    void setTambleClassicStyle(bool classic);
    bool separatorsVisible() const noexcept { return _separatorsVisible; }
    void setSeparatorsVisible(bool visible);
    const std::string& alternativePrevCaption() const noexcept { return _alternativePrevCaption; }
    void setAlternativePrevCaption(const std::string& caption);
    const std::string& alternativeNextCaption() const noexcept { return _alternativeNextCaption; }
    void setAlternativeNextCaption(const std::string& caption);
    UXButton* prevButton() const noexcept { return _prevButton.get(); }
    UXButton* nextButton() const noexcept { return _nextButton.get(); }
    VXTheme* theme() const noexcept { return _theme.get(); }
    void setTheme(VXTheme* theme);
    double marginOffset() const noexcept { return _marginOffset; }
    void setMarginOffset(double offset);
    double showHideAnimationDuration() const noexcept { return _showHideAnimationDuration; }
    void setShowHideAnimationDuration(double seconds) { _showHideAnimationDuration = seconds; }
    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    const std::string& prevCaption() const noexcept { return _prevCaption; }
    const std::string& nextCaption() const noexcept { return _nextCaption; }
    BEHairlineDividerView* separator() const noexcept { return _separator.get(); }
    std::string title() const;
    void setTitle(const std::string& title);

    // A fade's end sets the state asked for even when a later call changed it meanwhile; a fade outliving the
    // view does nothing.
    void setOverlayHidden_animated(bool hidden, bool animated);

    void setPrevButtonTitle_andEnable(const std::string& title, bool enable) override;
    void setNextButtonTitle_andEnable(const std::string& title, bool enable) override;

    void layoutSubviewsWithPill();
    void layoutSubviewsWithoutPill();

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNavigationOverlayView() = default;
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_tintColorDidChange();
    UXView* impl_hitTest(GFPoint point, UXEvent* event);

private:
    void pSetControlColors();
    void p_loadCachedPillButtonImages();
    Ref<UXButton> p_customButtonWithFrame(GFRect frame);
    void p_setPrevButtonTitle();
    void p_setNextButtonTitle();
    void p_setButtonTitle(UXButton* button, const std::string& caption, const std::string& alternative);

    bool _tambleClassicStyle = false;
    bool _separatorsVisible = false;
    std::string _alternativePrevCaption;
    std::string _alternativeNextCaption;
    Ref<UXButton> _prevButton;
    Ref<UXButton> _nextButton;
    Ref<VXTheme> _theme;
    double _marginOffset = 0;
    double _showHideAnimationDuration = 0;
    Ref<UXLabel> _titleLabel;
    std::string _prevCaption;
    std::string _nextCaption;
    Ref<UXImage> _cachedPillModePrevImage;
    Ref<UXImage> _cachedPillModeNextImage;
    Ref<BEHairlineDividerView> _separator;
};
