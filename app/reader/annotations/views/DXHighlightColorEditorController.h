#pragma once
// The bar that pops up on a tapped highlight: the six colour swatches (or, in
// the compact form, a palette button that opens them), delete, note, share and
// more. It never changes the annotation itself: every choice goes to its
// delegate (DXHighlightColorEditorControllerDelegate).

#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"

#include <cstdint>
#include <string>
#include <vector>

class DXFingerPotView;
class UXAlertController;
class UXColor;
class UXControl;
class UXImage;
class VXCalloutBar;
class VXCalloutButton;

class DXHighlightColorEditorController : public DXAnnotationPopoverViewController {
public:
    static Ref<DXHighlightColorEditorController> make() { return makeController<DXHighlightColorEditorController>(); }
    DXHighlightColorEditorController();
    ~DXHighlightColorEditorController() override;

    VXCalloutBar* calloutBar() const noexcept { return _calloutBar.get(); }
    UXControl* colorControls();
    const std::vector<Ref<DXFingerPotView>>& swatches() const noexcept { return _swatches; }
    VXCalloutButton* addNoteButton() const noexcept { return _addNoteButton.get(); }
    DXFingerPotView* deleteButton() const noexcept { return _deleteButton.get(); }
    VXCalloutButton* shareButton() const noexcept { return _shareButton.get(); }
    VXCalloutButton* rightArrowButton() const noexcept { return _rightArrowButton.get(); }
    DXFingerPotView* paletteButton() const noexcept { return _paletteButton.get(); }
    UXAlertController* alertController() const noexcept { return _alertController.get(); }
    int32_t pageTheme() const noexcept { return _pageTheme; }
    void setPageTheme(int32_t theme) { _pageTheme = theme; }

    // Control actions; opening the colour menu is dispatched, so the accessibility layer moves into it.
    void useColorOf(UXControl* sender);
    void showColorControlsMenu(UXControl* sender);
    void handleDeleteButtonTap(UXControl* sender);
    void handleAddNoteButton(UXControl* sender);
    void handleShareButton(UXControl* sender);
    void handleRightArrowButton(UXControl* sender);

    bool p_shouldShowCompactMenu();
    bool p_shouldShowShareButton();
    // Dispatched: the accessibility layer follows each change of the buttons' looks.
    void p_updateAppearance();
    void p_removeAnnotation(DXAnnotation* annotation);

    // Tags 1 to 6 of the swatches: yellow, green, blue, pink, purple, underline; 0 for none of them.
    static std::string stringForStyle(int64_t tag);
    static int64_t p_buttonTagForTheme(const DXAnnotationTheme* theme);
    static Ref<DXAnnotationTheme> p_themeForStyle_pageTheme(int64_t tag, int64_t pageTheme);
    static Ref<UXColor> p_colorForTag_pageTheme(int64_t tag, int64_t pageTheme);
    static Ref<UXImage> p_colorControlImageForTag_pageTheme(int64_t tag, int64_t pageTheme);
    static Ref<UXImage> p_paletteImageForTag_pageTheme(int64_t tag, int64_t pageTheme);
    static Ref<UXImage> p_noteGlyphForTag_pageTheme(int64_t tag, int64_t pageTheme);

    static void obRegister(OBRegistry&);

private:
    void impl_p_removeAnnotation(DXAnnotation*);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_presentFromRect(GFRect rect, UXView* view);
    void impl_willShow();
    void impl_didShow();
    void impl_setPosition(int32_t position);
    bool impl_canPresentInPosition(int32_t position) { return position == 0 || position == 1; }
    void impl_releaseOutlets();
    void impl_p_updateAppearance();
    void impl_showColorControlsMenu(UXControl* sender);
    void impl_setDelegate(OBObject* delegate);
    void p_postDeleteConfirmation();
    int64_t currentTag() const { return p_buttonTagForTheme(annotationTheme()); }

    Ref<VXCalloutBar> _calloutBar;
    Ref<UXControl> _colorControls;
    std::vector<Ref<DXFingerPotView>> _swatches;
    Ref<DXFingerPotView> _paletteButton;
    Ref<VXCalloutButton> _addNoteButton;
    Ref<DXFingerPotView> _deleteButton;
    Ref<VXCalloutButton> _shareButton;
    Ref<VXCalloutButton> _rightArrowButton;
    int32_t _pageTheme = 4;
    Ref<UXAlertController> _alertController;
    bool _compact = false;
};
