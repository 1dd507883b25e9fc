#pragma once
// The base of every content controller: one document (or page) of a book as
// the reader loads, shows and highlights it. The reader queues its loads; a
// controller says once that its content is ready ("FLContentReadyNotification")
// or that it failed ("FLContentFAILNotification"). Subclasses draw the page and
// answer the location questions; the base answers "nothing here".

#include "app/reader/shell/base/FLViewController.h"
#include "app/reader/shell/content/FLContentViewControllerDelegate.h"
#include "app/reader/shell/content/FLContentViewControllerLayoutDelegate.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/core/OBWeakDelegate.h"

#include <string_view>
#include <vector>

class DXAnnotation;
class DXBookInfo;
class FLDocument;
class FLLocation;
class UXView;

inline constexpr std::string_view FLContentReadyNotification = "FLContentReadyNotification";
inline constexpr std::string_view FLContentFAILNotification = "FLContentFAILNotification";

class FLContentViewController : public FLViewController {
public:
    FLContentViewController() = default;
    static Ref<FLContentViewController> make() { return makeController<FLContentViewController>(); }

    static constexpr double kLoadingFadeDuration = 0.2;

    DXBookInfo* book() const noexcept { return _book.get(); }
    void setBook(DXBookInfo* book);
    // The document at the controller's ordinal; none for a negative one.
    Ref<FLDocument> document() const;
    int64_t ordinal() const noexcept { return _ordinal; }
    void setOrdinal(int64_t ordinal) { _ordinal = ordinal; }
    int64_t pageOffset() const noexcept { return _pageOffset; }
    void setPageOffset(int64_t offset) { _pageOffset = offset; }
    // -1 while not computed.
    int64_t totalPages() const noexcept { return _totalPages; }
    void setTotalPages(int64_t pages) { _totalPages = pages; }
    GFEdgeInsets contentInsets() const noexcept { return _contentInsets; }
    void setContentInsets(GFEdgeInsets insets) { _contentInsets = insets; }
    GFEdgeInsets separatorInsets() const noexcept { return _separatorInsets; }
    void setSeparatorInsets(GFEdgeInsets insets) { _separatorInsets = insets; }

    // Held weakly; they adopt FLContentViewControllerDelegate and FLContentViewControllerLayoutDelegate.
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const OBWeakDelegate<FLContentViewControllerDelegate>& weakDelegate() const noexcept { return _delegate; }
    OBObject* layoutDelegate() const { return _layoutDelegate.object().get(); }
    void setLayoutDelegate(OBObject* delegate) { _layoutDelegate.set(delegate); }

    // The reader's layout configuration; a new one invalidates the layout.
    OBObject* configuration() const noexcept { return _configuration.get(); }
    void setConfiguration(OBObject* configuration);
    void invalidate();

    int64_t selectionHighlightType() const noexcept { return _selectionHighlightType; }
    void setSelectionHighlightType(int64_t type) { _selectionHighlightType = type; }
    // Equal themes change nothing; a new one paints the page colour.
    void setTheme(VXTheme* theme);
    OBObject* contentViewImageCache() const noexcept { return _contentViewImageCache.get(); }
    void setContentViewImageCache(OBObject* cache) { _contentViewImageCache = Ref(cache); }
    FLLocation* searchLocation() const noexcept { return _searchLocation.get(); }

    bool isContentLoaded() { return obSend<bool>(this, OB_SEL("isContentLoaded")); }
    void setContentLoaded(bool loaded);
    bool isLoading() { return obSend<bool>(this, OB_SEL("isLoading")); }
    bool showsLoadingIndicator() const noexcept { return _showsLoadingIndicator; }
    void setShowsLoadingIndicator(bool shows);
    bool isReusable() const { return true; }
    UXView* loadingView() const noexcept { return _loadingView.get(); }

    void load() { obSend<void>(this, OB_SEL("load")); }
    void reload() { obSend<void>(this, OB_SEL("reload")); }
    // Once, while not loaded: marks the content loaded, fades the loading view, posts
    // "FLContentReadyNotification" and tells the delegate.
    void contentReady();
    void contentLoadFailed();
    // A content loading its document again is not loaded until it is ready again.
    void contentWillReload();

    int64_t pageProgressionDirection() const;
    int64_t effectivePageOffset() { return obSend<int64_t>(this, OB_SEL("effectivePageOffset")); }
    Ref<FLLocation> currentLocation() { return obSend<Ref<FLLocation>>(this, OB_SEL("currentLocation")); }
    bool isLocationVisible(FLLocation* location) { return obSend<bool>(this, OB_SEL("isLocationVisible:"), location); }
    bool isLocationFromThisDocument(FLLocation* location) const;
    void ensureLocationVisible(FLLocation*) {}
    void ensureLocationVisible_adjustForScrollMode(FLLocation* location, bool adjust) {
        obSend<void>(this, OB_SEL("ensureLocationVisible:adjustForScrollMode:"), location, adjust);
    }
    OBRange pageRangeForLocation(FLLocation* location) {
        return obSend<OBRange>(this, OB_SEL("pageRangeForLocation:"), location);
    }
    OBArray pageTitlesForPageOffset(int64_t offset) {
        return obSend<OBArray>(this, OB_SEL("pageTitlesForPageOffset:"), offset);
    }
    GFRect rectForLocation(FLLocation* location) { return obSend<GFRect>(this, OB_SEL("rectForLocation:"), location); }
    // The visible part of the annotation's rectangle, or all of it; the one-argument form asks for all of it.
    GFRect rectForAnnotation_visible(DXAnnotation* annotation, bool visible) {
        return obSend<GFRect>(this, OB_SEL("rectForAnnotation:visible:"), annotation, visible);
    }
    GFRect rectForAnnotation(DXAnnotation* annotation) {
        return obSend<GFRect>(this, OB_SEL("rectForAnnotation:"), annotation);
    }
    bool locationIsVertical(FLLocation*) const { return false; }
    OBArray annotations() { return obSend<OBArray>(this, OB_SEL("annotations")); }

    const std::vector<Ref<UXView>>& highlightViews() const noexcept { return _highlightViews; }
    // Nothing when the list is the same or both are empty; else the current views go and the new ones
    // are added in order.
    void setHighlightViews(const std::vector<Ref<UXView>>& views);
    void addHighlightView(UXView* view);
    void removeHighlightView(UXView* view);
    // The view highlight views live in, above the page.
    UXView* highlightContainer();
    void updateSelectionHighlights() { obSend<void>(this, OB_SEL("updateSelectionHighlights")); }
    void setSelectionHighlightsVisible(bool visible) {
        obSend<void>(this, OB_SEL("setSelectionHighlightsVisible:"), visible);
    }

    // Kept only when it is a location of this controller's document.
    void highlightSearchLocation(FLLocation* location) {
        obSend<void>(this, OB_SEL("highlightSearchLocation:"), location);
    }
    void clearSearchLocation() { obSend<void>(this, OB_SEL("clearSearchLocation")); }
    void clearSelection() { obSend<void>(this, OB_SEL("clearSelection")); }
    void clearSelectionHighlights() { obSend<void>(this, OB_SEL("clearSelectionHighlights")); }
    bool hasTextSelected() { return obSend<bool>(this, OB_SEL("hasTextSelected")); }
    bool hasHighlightedText() { return obSend<bool>(this, OB_SEL("hasHighlightedText")); }
    void setNeedsRestyle() { obSend<void>(this, OB_SEL("setNeedsRestyle")); }
    void selectLocation(FLLocation* location) { obSend<void>(this, OB_SEL("selectLocation:"), location); }

    bool isPlayingMedia() { return obSend<bool>(this, OB_SEL("isPlayingMedia")); }
    void stopPlayingMedia(OBObject* sender) { obSend<void>(this, OB_SEL("stopPlayingMedia:"), sender); }
    void stopPlayingMediaIfNoLongerVisible() { obSend<void>(this, OB_SEL("stopPlayingMediaIfNoLongerVisible")); }
    std::string pathForSoundtrack() { return obSend<std::string>(this, OB_SEL("pathForSoundtrack")); }

    void willSnapshot() { obSend<void>(this, OB_SEL("willSnapshot")); }
    bool contentNeedsFilter() { return obSend<bool>(this, OB_SEL("contentNeedsFilter")); }
    // Whether the page colour is already laid over the content on screen, so a snapshot that draws the
    // view's layers need not tint it again.
    virtual bool showsPageColorOverContent() const { return false; }
    void didChangeLocation() { obSend<void>(this, OB_SEL("didChangeLocation")); }

    static void obRegister(OBRegistry&);

protected:
    // Dispatched defaults; subclasses register their own.
    bool impl_isContentLoaded() const noexcept { return _contentLoaded; }
    bool impl_isLoading() const noexcept { return false; }
    void impl_load() { loadViewIfNeeded(); }
    void impl_reload() {}
    void impl_viewDidLoad();
    void impl_releaseViews();
    int64_t impl_effectivePageOffset() { return _pageOffset; }
    Ref<FLLocation> impl_currentLocation();
    bool impl_isLocationVisible(FLLocation*) { return false; }
    void impl_ensureLocationVisible_adjustForScrollMode(FLLocation*, bool) {}
    OBRange impl_pageRangeForLocation(FLLocation*) { return OBMakeRange(OBNotFound, 0); }
    OBArray impl_pageTitlesForPageOffset(int64_t) { return {}; }
    GFRect impl_rectForLocation(FLLocation*) { return GFRectZero; }
    GFRect impl_rectForAnnotation_visible(DXAnnotation* annotation, bool visible);
    GFRect impl_rectForAnnotation(DXAnnotation* annotation) { return rectForAnnotation_visible(annotation, false); }
    OBArray impl_annotations() { return {}; }
    void impl_updateSelectionHighlights() {}
    void impl_setSelectionHighlightsVisible(bool) {}
    void impl_highlightSearchLocation(FLLocation* location);
    void impl_clearSearchLocation() { _searchLocation = nullptr; }
    void impl_clearSelection() { clearSelectionHighlights(); }
    void impl_nothing() {}
    bool impl_no() { return false; }
    void impl_selectLocation(FLLocation*) {}
    void impl_stopPlayingMedia(OBObject*) {}
    std::string impl_pathForSoundtrack() { return {}; }
    void applyPageColor();

private:
    void showLoadingView(bool shown);

    Ref<DXBookInfo> _book;
    int64_t _ordinal = 0;
    int64_t _pageOffset = 0;
    int64_t _totalPages = -1;
    GFEdgeInsets _contentInsets{};
    GFEdgeInsets _separatorInsets{};
    OBWeakDelegate<FLContentViewControllerDelegate> _delegate;
    OBWeakDelegate<FLContentViewControllerLayoutDelegate> _layoutDelegate;
    Ref<OBObject> _configuration;
    int64_t _selectionHighlightType = 0;
    Ref<OBObject> _contentViewImageCache;
    Ref<FLLocation> _searchLocation;
    bool _contentLoaded = false;
    bool _readyOnce = false;
    bool _showsLoadingIndicator = false;
    Ref<UXView> _loadingView;
    Ref<UXView> _highlightContainer;
    std::vector<Ref<UXView>> _highlightViews;
};
