/*
 * Keeps a point, a mode, two numbers and a width limit, and presents them through one label and
 * one background layer. Changing the mode, a number, the point or the limit lays the view out
 * again at once, so callers need no separate layout call.
 */
#pragma once
// A page number: a 40 x 23 badge ending at a point, the number in a pill at its right end (mode 0), or a label
// centred on a point reading "12 of 300" (mode 1).

#include "platform/core/OBRange.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <string>

class OBRegistry;
class UXColor;
class UXLabel;
class UXLayer;

class HXPageNumberView : public UXView {
public:
    static constexpr GFFloat kBadgeWidth = 40, kBadgeHeight = 23;

    static Ref<HXPageNumberView> makeWithPosition(GFPoint position);
    // "initWithPosition:"
    void initWithPosition(GFPoint position);

    bool isCurrentPage() const noexcept { return _isCurrentPage; }
    void setIsCurrentPage(bool current);
    int32_t mode() const noexcept { return _mode; }
    void setMode(int32_t mode);
    UXLabel* label() const noexcept { return _label.get(); }
    UXLayer* backgroundLayer() const noexcept { return _backgroundLayer.get(); }
    uint64_t pageNumber() const noexcept { return _pageNumber; }
    void setPageNumber(uint64_t number);
    uint64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(uint64_t count);
    double maxWidth() const noexcept { return _maxWidth; }
    void updateMaxWidth(double width);
    GFPoint position() const noexcept { return _position; }
    void updatePosition(GFPoint position);
    bool isBold() const;
    void setBold(bool bold);
    void setPageNumberColor_backgroundColor(UXColor* text, UXColor* background);
    // Dispatched: the accessibility layer adds to it.
    void setPageNumberText(const std::string& text);
    // Sent by selector as well, with impl_updatePageString as the body registered here.
    void p_updatePageString();

    void p_updateBackgroundLayer();
    void p_updateFrame();
    // Depends on the character count alone, not on the font or the view, hence static.
    static GFFloat p_pillWidthForText(const std::string& text);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXPageNumberView() = default;

private:
    void impl_setPageNumberText(const std::string& text);
    void impl_updatePageString();

    bool _isCurrentPage = false;
    int32_t _mode = 0;
    Ref<UXLabel> _label;
    Ref<UXLayer> _backgroundLayer;
    // OBNotFound stands for a number not known yet; mode 1 shows dots until both are set.
    uint64_t _pageNumber = OBNotFound;
    uint64_t _pageCount = OBNotFound;
    // Zero or less sets no limit.
    double _maxWidth = 0;
    // The badge's bottom right corner in mode 0, the centre in mode 1.
    GFPoint _position{0, 0};
};
