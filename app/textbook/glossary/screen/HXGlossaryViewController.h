#pragma once
// The full-screen glossary of a textbook: a split view of the terms list (master) and the definitions pager
// (detail) that collapses into one navigation stack on a narrow screen. It decides which list the definitions
// page through, gives every glossary entry layout the panes and the preview show its sizes, and routes links
// tapped in a definition: one to another glossary entry stays in the glossary, any other leaves for the book and
// is recorded in its history. The book view controller is reached by name. Main thread only.

#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewControllerDelegate.h"
#include "platform/ui/UXSplitViewControllerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <functional>
#include <string>

class HXGlossaryController;
class HXGlossaryDefinitionsViewController;
class HXGlossaryLinkResolver;
class HXGlossaryPreviewViewController;
class HXGlossaryTermsViewController;
class HXModelGlossaryEntry;
class OBRegistry;
class RVADocumentRoot;
class RVUColor;
class UXNavigationController;
class UXSplitViewController;
class UXView;

class HXGlossaryViewController : public UXViewController,
                                 public UXSplitViewControllerDelegate,
                                 public HXGlossaryDefinitionsViewControllerDelegate,
                                 public HXGlossaryEntryLayoutStyleProvider {
public:
    static constexpr GFFloat kMinimumPrimaryColumnWidth = 320;

    // "newViewController": the caller owns it.
    static Ref<HXGlossaryViewController> newViewController();
    ~HXGlossaryViewController() override;

    void furtherInitWithGlossaryController(HXGlossaryController* controller);
    void releaseChildViewControllers();
    void handleDone(OBObject* sender);
    RVADocumentRoot* documentRoot() const;
    int64_t layoutOrientation() const;
    bool shouldAnimateShowEntry() const;
    bool isGlossaryVisible() const;
    bool p_isCompact() const;
    bool p_isCollapsed() const;
    void p_configureToolbarsForCollapsed(bool collapsed);
    void p_setupStatusBarBackgroundLayer();

    // The terms list's navigation.
    void displayEntry_whenCollapsed(HXModelGlossaryEntry* entry, bool whenCollapsed);
    void displayEntry(HXModelGlossaryEntry* entry) { displayEntry_whenCollapsed(entry, true); }
    void displayEntryByPath(const std::string& path);
    HXModelGlossaryEntry* displayedEntry() const;

    // From outside: the whole glossary at the entry, the search cleared.
    void showEntry(HXModelGlossaryEntry* entry);
    void showEntryAtPath(const std::string& path);
    void showEntryAtIndex(int64_t position);
    void showFirstEntry() { _pendingShowFirstEntry = true; }
    void unload();
    HXGlossaryPreviewViewController* previewViewControllerForEntry(HXModelGlossaryEntry* entry);

    // Links tapped in a definition.
    // Dispatched: the screen reader's categories extend both.
    bool followGlossaryAnchor(OBObject* anchor);
    bool followAnchor_pulse(OBObject* anchor, bool pulse);
    bool followLink(OBObject* link) { return followLink_animated(link, true); }
    bool followLink_animated(OBObject* link, bool animated);

    // The definitions pager's delegate.
    OBObject* glossaryEntryLayoutStyleProvider() override { return this; }
    void didScrollToEntry(HXModelGlossaryEntry* entry) override;
    OBObject* bookNavigator() override { return bookViewController(); }
    OBObject* documentNavigatorForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController*) override;
    OBObject* modalViewControllerProviderForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController*) override {
        return bookViewController();
    }

    // The entry layouts' sizes; sizes that are not finite or are negative count as 0.
    int32_t glossaryEntryLayoutFloatingStyle() override;
    GFRect glossaryEntryLayoutViewFrame() override;
    GFSize glossaryEntryLayoutContentSize() override { return glossaryEntryLayoutViewFrame().size; }
    double glossaryEntryLayoutValueForDistance(int32_t kind) override;
    double glossaryEntryLayoutDefaultHeightForPortion(int32_t portion) override;
    double glossaryEntryLayoutTopMarginForPortion(int32_t portion) override;
    Ref<RVUColor> glossaryEntryLayoutBackgroundColor() override;
    bool glossaryEntryLayoutHasFooter() override { return true; }
    bool glossaryEntryLayoutIncludePortion(int32_t) override { return true; }
    // Half the width beyond the column and its margins, whole points; 0 when there is none.
    static double spareWidth(double paneWidth, bool landscape);

    bool splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(UXSplitViewController*, UXViewController*,
                                                                                    UXViewController*) override;
    Ref<UXViewController> splitViewController_separateSecondaryViewControllerFromPrimaryViewController(UXSplitViewController*,
                                                                                                    UXViewController*) override;
    int64_t _preferredWhitePointAdaptivityStyle();

    // Accessors.
    bool shouldDismissAfterRotate() const noexcept { return _shouldDismissAfterRotate; }
    bool pendingShowFirstEntry() const noexcept { return _pendingShowFirstEntry; }
    void setPendingShowFirstEntry(bool on) { _pendingShowFirstEntry = on; }
    HXGlossaryController* glossaryController() const;
    void setGlossaryController(HXGlossaryController* controller);
    OBObject* bookViewController() const { return _bookViewController.lock().get(); }
    void setBookViewController(OBObject* book) { _bookViewController = Weak<OBObject>(book); }
    HXGlossaryLinkResolver* glossaryLinkResolver() const noexcept { return _glossaryLinkResolver.get(); }
    void setGlossaryLinkResolver(HXGlossaryLinkResolver* resolver);
    HXGlossaryTermsViewController* termsViewController() const noexcept { return _termsViewController.get(); }
    HXGlossaryDefinitionsViewController* definitionsViewController() const noexcept { return _definitionsViewController.get(); }
    HXModelGlossaryEntry* lastDisplayedEntry() const noexcept { return _lastDisplayedEntry.get(); }
    void setLastDisplayedEntry(HXModelGlossaryEntry* entry);
    UXViewController* originalViewController() const { return _originalViewController.lock().get(); }
    void setOriginalViewController(UXViewController* controller) { _originalViewController = Weak<UXViewController>(controller); }
    UXNavigationController* masterNavigationController() const noexcept { return _masterNavigationController.get(); }
    UXNavigationController* detailNavigationController() const noexcept { return _detailNavigationController.get(); }
    HXGlossaryPreviewViewController* previewViewController() const noexcept { return _previewViewController.get(); }
    UXSplitViewController* glossarySplitViewController() const noexcept { return _glossarySplitViewController.get(); }
    int64_t targetOrientation() const noexcept { return _targetOrientation; }
    void setTargetOrientation(int64_t orientation) { _targetOrientation = orientation; }
    UXView* rotationSnapshot() const noexcept { return _rotationSnapshot.get(); }
    void setRotationSnapshot(UXView* view);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryViewController() = default;

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    bool impl_followGlossaryAnchor(OBObject* anchor);
    void impl_didScrollToEntry(OBObject* entry);
    void impl_loadView();
    void impl_viewDidAppear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_didReceiveMemoryWarning();
    UXStatusBarStyle impl_preferredStatusBarStyle() { return UXStatusBarStyleDefault; }

    void p_setupChildViewControllers();
    int64_t p_interfaceOrientation() const;
    bool p_isLandscape() const;
    double p_definitionsPaneWidth() const;
    // Into the book: the jump is recorded before and after it.
    void p_leaveForBook(const std::function<void()>& follow);

    bool _shouldDismissAfterRotate = false;
    bool _pendingShowFirstEntry = false;
    Weak<HXGlossaryController> _glossaryController;
    Weak<OBObject> _bookViewController;
    Ref<HXGlossaryLinkResolver> _glossaryLinkResolver;
    Ref<HXGlossaryTermsViewController> _termsViewController;
    Ref<HXGlossaryDefinitionsViewController> _definitionsViewController;
    Ref<HXModelGlossaryEntry> _lastDisplayedEntry;
    Weak<UXViewController> _originalViewController;
    Ref<UXNavigationController> _masterNavigationController;
    Ref<UXNavigationController> _detailNavigationController;
    Ref<HXGlossaryPreviewViewController> _previewViewController;
    Ref<UXSplitViewController> _glossarySplitViewController;
    int64_t _targetOrientation = -1;
    Ref<UXView> _rotationSnapshot;
};
