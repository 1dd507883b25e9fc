#pragma once
// The peek preview of one glossary entry that the glossary screen hands out: an entry view controller that
// loads the entry as the preview appears (with the screen's style provider, reached by name:
// "glossaryEntryLayoutStyleProvider") and unloads it as it goes. Made once and reused: updateWithEntry: before
// each peek. Main thread only.

#include "platform/ui/UXViewController.h"

class HXGlossaryController;
class HXGlossaryEntryViewController;
class HXModelGlossaryEntry;
class OBRegistry;
class RVADocumentRoot;

class HXGlossaryPreviewViewController : public UXViewController {
public:
    // "initWithDocumentRoot:glossaryController:".
    static Ref<HXGlossaryPreviewViewController> makeWithDocumentRoot_glossaryController(RVADocumentRoot* root,
                                                                                       HXGlossaryController* controller);
    ~HXGlossaryPreviewViewController() override;

    OBObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(OBObject* delegate) { mDelegate = Weak<OBObject>(delegate); }
    RVADocumentRoot* documentRoot() const noexcept { return mDocumentRoot.get(); }
    HXGlossaryController* glossaryController() const noexcept { return mGlossaryController.get(); }
    HXGlossaryEntryViewController* evc() const noexcept { return mEvc.get(); }
    HXModelGlossaryEntry* entry() const noexcept { return mEntry.get(); }
    void updateWithEntry(HXModelGlossaryEntry* entry);
    bool isPreviewVisible() const;
    void _teardown();

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryPreviewViewController() = default;
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);

private:
    Weak<OBObject> mDelegate;
    Ref<RVADocumentRoot> mDocumentRoot;
    Ref<HXGlossaryController> mGlossaryController;
    Ref<HXGlossaryEntryViewController> mEvc;
    Ref<HXModelGlossaryEntry> mEntry;
};
