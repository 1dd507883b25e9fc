#pragma once
// The reader of reflowable EPUB books, on the reader shell's base reader. It
// keeps the reading layout ("FLEpubLayout"), the night-style memory, the page
// theme of the appearance style, and takes the keyboard.

#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/shell/book/FLBookViewController.h"

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string_view>

class VXTheme;

inline constexpr std::string_view FLEpubLayoutKey = "FLEpubLayout";
inline constexpr std::string_view FLStyleBeforeAutoNightKey = "styleBeforeAutoNight";
inline constexpr std::string_view FLDefaultAppearanceStyleKey = "FLDefaultAppearanceStyle";
inline constexpr std::string_view FLPageBookViewControllerShowPhysicalPagesKey = "FLPageBookViewControllerShowPhysicalPages";

class FLFlowingBookViewController : public FLBookViewController {
public:
    // Reading layouts.
    enum : uint64_t { LayoutPaged = 1, LayoutVerticalScroll = 2, LayoutHorizontalScroll = 3 };
    // Appearance styles; 4 as the pending style means no change under way.
    enum : int64_t { StyleWhite = 0, StyleSepia = 1, StyleGray = 2, StyleNight = 3, StyleNone = 4 };

    static Ref<FLFlowingBookViewController> makeWithBook(DXBookInfo* book) {
        return FLBookViewController::makeWithBook<FLFlowingBookViewController>(book);
    }
    ~FLFlowingBookViewController() override;

    // The registered defaults; then every page theme is offered to the style sheets.
    static void initialize();
    // Number to page theme: 0 white, 1 sepia, 2 gray, 3 night.
    static const OBDictionary& themeMap();
    static Ref<VXTheme> themeForStyle(int64_t style);

    uint64_t layout() const noexcept { return _layout; }
    void setLayout(uint64_t layout) { _layout = layout; }
    // The stored "FLDefaultAppearanceStyle", 0 to 3.
    int64_t appearanceStyle() const;
    int64_t pendingAppearanceStyle() const noexcept { return _pendingAppearanceStyle; }
    void setPendingAppearanceStyle(int64_t style) { _pendingAppearanceStyle = style; }
    int64_t styleBeforeAutoNight() const noexcept { return _styleBeforeAutoNight; }
    bool bypassRepagination() const noexcept { return _bypassRepagination; }
    void setBypassRepagination(bool bypass) { _bypassRepagination = bypass; }
    GFSize sizeAfterLastLayout() const noexcept { return _sizeAfterLastLayout; }
    void setSizeAfterLastLayout(GFSize size) { _sizeAfterLastLayout = size; }

    std::string assetBookType() override { return "EPUB-Reflowable"; }
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 1; }
    // The book's own scroll direction: 3 horizontal, else 2 vertical.
    static uint64_t scrollLayoutForBook(DXBookInfo* book);
    // The current content style; set from the style manager as the book is set.
    ContentStyle* style() const noexcept { return _style.get(); }
    void setStyle(ContentStyle* style);

    static void obRegister(OBRegistry&);

private:
    friend class UXViewController;
    FLFlowingBookViewController() = default;
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_setBook(DXBookInfo* book);
    void impl_themeDidChange();
    // The reader takes the keyboard commands.
    bool impl_canBecomeFirstResponder() { return true; }

    uint64_t _layout = LayoutPaged;
    int64_t _pendingAppearanceStyle = StyleNone;
    int64_t _styleBeforeAutoNight = StyleWhite;
    bool _bypassRepagination = true;
    GFSize _sizeAfterLastLayout{-1, -1};
    Ref<ContentStyle> _style;
};
