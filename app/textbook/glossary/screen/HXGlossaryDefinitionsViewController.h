#pragma once
// The detail pane of the glossary screen: one full page per definition of the current list, stacked in a paging
// scroll view in list order. Canvases are costly, so at most the page in front and two on each side live, only
// the page in front and its two neighbours are loaded, and the entry view controllers of pages that scroll away
// are unloaded and reused. Main thread only.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class HXGlossaryController;
class HXGlossaryEntryViewController;
class HXGlossaryIndex;
class HXModelGlossaryEntry;
class OBRegistry;
class RVUIntegerKeyDictionary;
class UXScrollView;

class HXGlossaryDefinitionsViewController : public UXViewController, public UXScrollViewDelegate {
public:
    static Ref<HXGlossaryDefinitionsViewController> make();
    ~HXGlossaryDefinitionsViewController() override;

    HXGlossaryController* glossaryController() const;
    void setGlossaryController(HXGlossaryController* controller);
    OBObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(OBObject* delegate) { mDelegate = Weak<OBObject>(delegate); }
    OBObject* glossaryViewController() const { return mGlossaryViewController.lock().get(); }
    void setGlossaryViewController(OBObject* screen) { mGlossaryViewController = Weak<OBObject>(screen); }
    UXScrollView* scrollView() const noexcept { return mScrollView.get(); }
    const std::function<void()>& didLayoutBlock() const noexcept { return _didLayoutBlock; }
    void setDidLayoutBlock(std::function<void()> block) { _didLayoutBlock = std::move(block); }
    HXGlossaryIndex* entryIndex() const noexcept { return mEntryIndex.get(); }
    int64_t scrollTargetEntryIndex() const noexcept { return mScrollTargetEntryIndex; }

    // Geometry: F is the style provider's view frame (unusable sizes count as 0), pages are F's height plus a
    // 1-point gap apart.
    GFRect p_definitionViewFrame();
    GFRect p_contentFrameForEntryIndex(int64_t position);
    int64_t p_entryIndexForContentFrame(GFRect rect);
    GFRect p_scrollViewFrameForPaging(bool paging);
    int64_t p_currentEntryIndex() const;

    void layoutScrollView();
    // The list to page through and the entry to show; held back until the pane is in a view hierarchy.
    void displayIndex_withEntry_animated(HXGlossaryIndex* index, HXModelGlossaryEntry* entry, bool animated);
    HXModelGlossaryEntry* displayedEntry() const;
    void unload();

    // The pages: live by position, and the controllers kept for reuse.
    HXGlossaryEntryViewController* entryViewControllerAtIndex(int64_t position) const;
    std::vector<int64_t> livePositions() const;
    size_t recycledCount() const noexcept { return mRecycledEntries.size(); }

    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryDefinitionsViewController() = default;

private:
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_loadView();
    void impl_viewDidLayoutSubviews();
    void impl_didReceiveMemoryWarning();

    void p_initCommon();
    void p_recycleEntry(HXGlossaryEntryViewController* page);
    void p_releaseControllerForIndex(int64_t position);
    void p_recycleEveryPage();
    void p_tearDownRecycled();
    Ref<HXGlossaryEntryViewController> p_dequeueRecycledEntryController();
    Ref<HXGlossaryEntryViewController> p_createGlossaryEntryViewController();
    // Dispatched: an empty hook a category may replace, told of every page whose load completed.
    void p_entryDidLoad(HXGlossaryEntryViewController* page);
    void impl_p_entryDidLoad(HXGlossaryEntryViewController*) {}
    OBObject* p_layoutStyleProvider();
    void p_loadEntryAtIndex_scrollLocation(int64_t position, int64_t location);
    void p_updateForContentFrame(GFRect rect);
    void p_showEntry_animated(HXModelGlossaryEntry* entry, bool animated);
    void p_setContentSize();
    GFFloat p_pageStride();

    Weak<HXGlossaryController> mGlossaryController;
    Ref<HXGlossaryIndex> mEntryIndex;
    Ref<RVUIntegerKeyDictionary> mEntryViewControllers;
    std::vector<Ref<HXGlossaryEntryViewController>> mRecycledEntries;
    // Recycled, waiting for their unload to finish; held here until then.
    std::vector<Ref<HXGlossaryEntryViewController>> mUnloadingEntries;
    Ref<UXScrollView> mScrollView;
    Weak<OBObject> mDelegate;
    Weak<OBObject> mGlossaryViewController;
    int64_t mScrollTargetEntryIndex = -1;
    std::function<void()> _didLayoutBlock;
    // Bumped by every purge (memory warning, unload): a page whose unload was asked before it is torn down
    // when the unload ends, never kept with its canvas.
    uint64_t mPurgeGeneration = 0;
    // The paging frame the pages were last laid out for.
    std::optional<GFRect> mLaidOutFrame;
};
