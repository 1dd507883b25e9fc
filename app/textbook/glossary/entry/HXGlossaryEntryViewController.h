#pragma once
// One glossary entry on its own read-only canvas inside a scroll view: loads and unloads entries with
// completion blocks (an unload asked while loading cancels the load at its next step), scrolls to the top or
// bottom, and peeks at links under a firm press. The creator unloads before letting it go and calls teardown.
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <vector>

class HXGlossaryController;
class HXGlossaryEntryInfo;
class HXGlossaryInteractiveCanvasController;
class HXGlossaryVynCanvasViewController;
class HXModelGlossaryEntry;
class HXPreviewController;
class OBRegistry;
class RVADocumentRoot;
class RVDLayout;
class RVKScrollView;
class UXPreviewingContext;

enum HXGlossaryEntryScrollLocation : int64_t {
    HXGlossaryEntryScrollLocationKeep = 0,
    HXGlossaryEntryScrollLocationTop = 1,
    HXGlossaryEntryScrollLocationBottom = 2,
};

class HXGlossaryEntryViewController : public UXViewController {
public:
    using Completion = std::function<void(HXGlossaryEntryViewController*)>;

    // "initWithDocumentRoot:bookNavigator:".
    static Ref<HXGlossaryEntryViewController> makeWithDocumentRoot_bookNavigator(RVADocumentRoot* root, OBObject* navigator);
    ~HXGlossaryEntryViewController() override;

    HXGlossaryController* glossaryController() const;
    void setGlossaryController(HXGlossaryController* controller);
    HXModelGlossaryEntry* entry() const;
    HXGlossaryEntryInfo* info() const noexcept { return mInfo.get(); }
    HXGlossaryInteractiveCanvasController* interactiveCanvasController() const noexcept { return mICC.get(); }
    HXGlossaryVynCanvasViewController* canvasViewController() const noexcept { return mCVC.get(); }
    RVKScrollView* scrollView() const noexcept { return mScrollView.get(); }
    bool loading() const noexcept { return mLoading; }
    void setLoading(bool on) { mLoading = on; }
    const Completion& unloadCallback() const noexcept { return mUnloadCallback; }
    void setUnloadCallback(Completion callback) { mUnloadCallback = std::move(callback); }
    OBObject* modalViewControllerProvider() const { return mModalViewControllerProvider.lock().get(); }
    void setModalViewControllerProvider(OBObject* provider) { mModalViewControllerProvider = Weak<OBObject>(provider); }
    OBObject* bookNavigator() const { return mBookNavigator.lock().get(); }
    HXPreviewController* previewController() const noexcept { return mPreviewController.get(); }
    UXPreviewingContext* previewingContext() const noexcept { return mPreviewingContext.get(); }
    // The root given at creation, else the loaded entry's.
    RVADocumentRoot* documentRoot() const;

    void setLinkHandler(OBObject* handler);
    void teardown();

    // The entry's info is made on the glossary's queue; each later step is its own operation on the main queue.
    void loadEntry_withLayoutStyleProvider_onComplete(HXModelGlossaryEntry* entry, OBObject* provider, Completion completion);
    void unloadEntryOnComplete(Completion completion);
    void scrollToLocation_animated(int64_t location, bool animated);

    // The delegates' questions.
    bool interactiveCanvasController_allowsEditMenuForRep(OBObject*, OBObject*) { return false; }
    bool isCanvasInteractive() { return true; }
    bool interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject*, OBObject*) { return false; }
    OBObject* bookNavigatorForInteractiveCanvasController(OBObject*) { return bookNavigator(); }
    std::string wpEditorClassOverride() { return "HXWPEditingController"; }
    bool editorAllowsHyperlinkInteraction() { return false; }
    bool editorAllowsMagnifier() { return false; }
    bool editorAllowsCaret() { return false; }
    void editingController_willDeleteCharactersInRange(OBObject*, OBRange) {}
    OBObject* modelViewControllerProviderForPreviewController(OBObject*) { return modalViewControllerProvider(); }
    void followModelLinkForPreviewController_modelLink(OBObject* preview, OBObject* link);

    // A size that is not finite or is negative counts as 0.
    static GFSize usableSize(GFSize size);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryEntryViewController() = default;
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);

private:
    void initWithDocumentRoot_bookNavigator(RVADocumentRoot* root, OBObject* navigator);
    void p_setupCanvasForInfo_withLayoutStyleProvider_onComplete(HXGlossaryEntryInfo* info, OBObject* provider,
                                                                 const Completion& completion);
    void p_layoutOnComplete(const Completion& completion);
    void p_didLayoutOnComplete(const Completion& completion);
    void p_unloadEntry();
    // Loading is over: the load's completion, then those of the callers who asked for the same entry meanwhile.
    void finishLoad(const Completion& completion);
    // The next step on the main queue, unless this controller is gone by then.
    void enqueue(void (HXGlossaryEntryViewController::*step)(const Completion&), Completion completion);
    RVDLayout* infoLayout() const;
    void applyViewScale(OBObject* provider);

    Weak<HXGlossaryController> mGlossaryController;
    Ref<RVKScrollView> mScrollView;
    Ref<HXGlossaryInteractiveCanvasController> mICC;
    Weak<HXModelGlossaryEntry> mEntry;
    // Held while shown: the canvas's layouts point at it.
    Ref<HXGlossaryEntryInfo> mInfo;
    bool mLoading = false;
    Completion mUnloadCallback;
    std::vector<Completion> mWaitingCompletions;
    bool mLoadCancelled = false;
    Ref<HXGlossaryVynCanvasViewController> mCVC;
    Weak<OBObject> mModalViewControllerProvider;
    Weak<OBObject> mBookNavigator;
    Ref<RVADocumentRoot> _documentRoot;
    Ref<HXPreviewController> mPreviewController;
    Ref<UXPreviewingContext> mPreviewingContext;
};
