#pragma once
// The library's day look: the shelf rows behind the covers, the library's scrims, search
// field, list texts, grid and list toggle and toolbars. The night and series looks build on it.
#include "app/mediacore/themes/VXTheme.h"

#include "platform/draw/GFGradient.h"
class UXSegmentedControl;

#define VX_BOOKSHELF_COLORS(X)                                                                                \
    X(applicationSnapshotScrimColor, setApplicationSnapshotScrimColor) X(scrimColor, setScrimColor)             \
    X(scrimColorList, setScrimColorList) X(toolbarTintColor, setToolbarTintColor)                               \
    X(separatorColor, setSeparatorColor) X(searchBackgroundColor, setSearchBackgroundColor)                     \
    X(searchBackgroundColorList, setSearchBackgroundColorList) X(searchTextColor, setSearchTextColor)           \
    X(searchPlaceholderTextColor, setSearchPlaceholderTextColor)                                                \
    X(gridListToggleSelectedColor, setGridListToggleSelectedColor) X(listBookTextColor, setListBookTextColor)   \
    X(listAuthorAndGenreTextColor, setListAuthorAndGenreTextColor) X(listMoveHandleColor, setListMoveHandleColor) \
    X(selectedSegmentTextColor, setSelectedSegmentTextColor)                                                    \
    X(backgroundFixedGradientColor0, setBackgroundFixedGradientColor0)                                          \
    X(backgroundFixedGradientColor1, setBackgroundFixedGradientColor1) X(shelfTopColor, setShelfTopColor)       \
    X(rowSolidFillColor, setRowSolidFillColor) X(rowTopGradientColor0, setRowTopGradientColor0)                 \
    X(rowTopGradientColor1, setRowTopGradientColor1)

#define VX_BOOKSHELF_DOUBLES(X)                                                                               \
    X(rowSolidFillColorTopmostAlpha, setRowSolidFillColorTopmostAlpha)                                          \
    X(rowSolidFillColorBottommostAlpha, setRowSolidFillColorBottommostAlpha)

class VXThemdEdorahelf : public VXTheme {
public:
    VXThemdEdorahelf();

#define VX_SHELF_COLOR(get, set)                                                                             \
    const Ref<UXColor>& get() const noexcept { return _##get; }                                              \
    void set(Ref<UXColor> value) { _##get = std::move(value); }
#define VX_SHELF_DOUBLE(get, set)                                                                            \
    double get() const noexcept { return _##get; }                                                            \
    void set(double value) { _##get = value; }
    VX_BOOKSHELF_COLORS(VX_SHELF_COLOR)
    VX_BOOKSHELF_DOUBLES(VX_SHELF_DOUBLE)
#undef VX_SHELF_DOUBLE
#undef VX_SHELF_COLOR
    // 0 the default bar style, 1 black.
    int64_t toolbarStyle() const noexcept { return _toolbarStyle; }
    void setToolbarStyle(int64_t style) { _toolbarStyle = style; }
    const Ref<GFGradient>& rowBottomGradient() const noexcept { return _rowBottomGradient; }
    void setRowBottomGradient(Ref<GFGradient> gradient) { _rowBottomGradient = std::move(gradient); }
    bool hasRowTopGradient() const noexcept { return _hasRowTopGradient; }
    void setHasRowTopGradient(bool on) { _hasRowTopGradient = on; }

    // Tints the control and gives its selected segment's title the selected-segment colour,
    // keeping the other title attributes.
    void stylizeSegmentedControl(UXSegmentedControl* control);

    static void obRegister(OBRegistry&);

protected:
    // The light table bars, headers and content the day and the series looks share.
    void setLightTablesAndContent();
    // A device-RGB gradient from the colour at alpha 0 to the colour at the given alpha.
    static Ref<GFGradient> rowGradient(int red, int green, int blue, double bottomAlpha);

private:
    bool impl_isNight() const { return false; }

#define VX_SHELF_MEMBER_COLOR(get, set) Ref<UXColor> _##get;
#define VX_SHELF_MEMBER_DOUBLE(get, set) double _##get = 0;
    VX_BOOKSHELF_COLORS(VX_SHELF_MEMBER_COLOR)
    VX_BOOKSHELF_DOUBLES(VX_SHELF_MEMBER_DOUBLE)
#undef VX_SHELF_MEMBER_DOUBLE
#undef VX_SHELF_MEMBER_COLOR
    int64_t _toolbarStyle = 0;
    Ref<GFGradient> _rowBottomGradient;
    bool _hasRowTopGradient = false;
};
