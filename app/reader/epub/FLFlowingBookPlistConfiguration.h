#pragma once
// The geometry and chrome metrics of the flowing-book reader: toolbar heights,
// content insets, spread pages, the frames of the header, footer, toolbars and
// scrubber, and the size pagination lays pages out at. Values come from the
// "epubLayout" list, chosen for the environment (size, orientation, size
// classes, whether the layout scrolls, the class of the font size); the
// metrics are computed over them.

#include "FLFlowingBookPlistConfigurationEnvironment.h"

#include "app/reader/bookweb/ContentStyle.h"

#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/vxcommoncore/VXPlistConfiguration.h"

#include <atomic>
#include <mutex>
#include <string>

class FLFlowingBookPlistConfiguration : public VXPlistConfiguration {
public:
    static constexpr double kScrubberVerticalInset = 16;
    static constexpr double kToolbarButtonMargin = 20;
    static constexpr double kBookmarkHotspotDimension = 66;
    static constexpr double kWideCalloutWidth = 403;
    static constexpr std::string_view kLineGridEnabledKey = "FLEpubPaginationLineGridEnabled";

    static Ref<FLFlowingBookPlistConfiguration> make();
    // "copyWithZone:": its own list and environment, frozen at this one's values; layout, size and style.
    Ref<FLFlowingBookPlistConfiguration> copy() const;

    FLFlowingBookPlistConfigurationEnvironment* bookEnviroment() const;
    uint64_t layout() const noexcept { return _layout; }
    void setLayout(uint64_t layout);
    double fontSize() const noexcept { return _fontSize; }
    void setFontSize(double size);
    Ref<ContentStyle> style() const;
    void setStyle(ContentStyle* style);
    bool showingTOC() const noexcept { return _showingTOC; }
    void setShowingTOC(bool showing) { _showingTOC = showing; }

    // --- From the list ---------------------------------------------------------------------
    double headerToolbarHeight() { return floatForKey("headerToolbarHeight"); }
    double headerBuyButtonYOffset() { return floatForKey("headerBuyButtonYOffset"); }
    double scrubberHeight() { return floatForKey("scrubberHeight"); }
    double scrubberWidth() { return floatForKey("scrubberWidth"); }
    double scrubberHorizontalInset() { return floatForKey("scrubberHorizontalInset"); }
    double pageLabelEdgePadding() { return floatForKey("pageLabelEdgePadding"); }
    // Sideways scrolling has no side insets.
    GFEdgeInsets contentInsets();
    bool noJustification() { return boolForKey("noJustification"); }
    double scrubberVerticalInset() const { return kScrubberVerticalInset; }
    double toolbarButtonMargin() const { return kToolbarButtonMargin; }
    double bookmarkHotspotDimension() const { return kBookmarkHotspotDimension; }

    // --- Flags -----------------------------------------------------------------------------------
    bool isScroll() const { return _layout == 2 || _layout == 3; }
    bool wantTranslucentToolbars() const { return isScroll(); }
    bool contentHasSpreadPages();
    bool tocHasSpreadPages();
    bool hasSpreadPages() { return _showingTOC ? tocHasSpreadPages() : contentHasSpreadPages(); }
    bool configurationHasATopLeftToolbar() { return hasSpreadPages(); }
    bool configurationHasABottomLeftToolbar() { return hasSpreadPages(); }
    static bool usePaginationLineGrid();
    bool pageLabelOnLeft();

    // --- Computed metrics -------------------------------------------------------------------------
    double gutterWidth() { return contentInsets().left; }
    GFEdgeInsets upsellContentInsets() { return contentInsets(); }
    double footerToolbarHeight();
    double scrubberLeftRightInset();
    double scrubberBottomInset();
    GFRect primaryContentContainerFrame();
    GFRect secondaryContentContainerFrame();
    GFRect secondaryContentContainerFrameTOC() { return secondaryContentContainerFrame(); }
    GFRect headerFrame();
    GFRect topLeftToolbarFrame();
    GFRect topRightToolbarFrame();
    GFRect footerFrame();
    GFRect footerFrameTOC() { return footerFrame(); }
    GFRect bottomLeftToolbarFrame();
    GFRect bottomLeftToolbarFrameTOC() { return bottomLeftToolbarFrame(); }
    GFRect bottomRightToolbarFrame();
    GFRect bottomRightToolbarFrameTOC() { return bottomRightToolbarFrame(); }
    GFRect scrubberFrame();
    double scrubberCalloutWidth();
    GFSize layoutSize() { return layoutSizeWithSpreads(hasSpreadPages()); }
    GFSize contentLayoutSize() { return layoutSizeWithSpreads(contentHasSpreadPages()); }
    GFRect insetContentViewFromContentContainerFrame_isPrimary(GFRect frame, bool primary);
    GFRect insetTOCorCoverViewFromContentContainerFrame(GFRect frame);

    // --- Texts of the page-number chrome ------------------------------------------------------------
    std::string lastPageInChapterString();
    std::string singularPagesLeftInChapterWithRemainingPageCount(int64_t count);
    std::string pluralPagesLeftInChapterWithRemainingPageCount(int64_t count);
    std::string backToPageWithPageTitle(const std::string& title);
    std::string goToPageWithPageTitle(const std::string& title);

    static void obRegister(OBRegistry&);

protected:
    // For subclasses (the textbook's reflowable configuration): made with new, then set up as make() does.
    FLFlowingBookPlistConfiguration() = default;
    void setUpFromLayoutList();

private:
    GFSize size() const;
    GFFloat statusBarHeight() const;
    bool isCompactWidth() const;
    bool isRightToLeftInterface() const;
    GFSize layoutSizeWithSpreads(bool spreads);
    std::string localized(std::string_view compactKey, std::string_view regularKey) const;

    bool _showingTOC = false;
    mutable std::mutex _styleLock;
    Ref<ContentStyle> _style;
    uint64_t _layout = 0;
    double _fontSize = 0;
};
