#pragma once
// The definition pop-over of a glossary term tapped in the book: the entry's header and definition on a small
// read-only canvas, the pop-over as tall as the definition within 200 to 366 points (the definition scrolls
// beyond that), "Not found." when the term has no entry. "Glossary Index" opens the glossary at the entry and
// "Look Up" asks the presenter for the dictionary. The pop-over is the entry layout's style provider: header and
// body only, no floating drawables, no footer. Main thread only.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "platform/draw/GFGeometry.h"

#include <string>

class HXGlossaryController;
class HXGlossaryEntryInfo;
class HXGlossaryInteractiveCanvasController;
class HXGlossaryVynCanvasViewController;
class HXModelGlossaryEntry;
class OBRegistry;
class RVADocumentRoot;
class HXGlossaryEntryLayout;
class RVKScrollView;
class RVUColor;
class UXLabel;
class UXTraitCollection;
class UXView;

class HXGlossaryPopoverViewController : public VXViewController, public HXGlossaryEntryLayoutStyleProvider {
public:
    static constexpr double kWidth = 320, kMaxHeight = 366, kMinHeight = 200, kDefinitionTop = 22;

    // "initWithTerm:glossaryController:".
    static Ref<HXGlossaryPopoverViewController> makeWithTerm_glossaryController(std::string term, OBObject* glossaryController);
    ~HXGlossaryPopoverViewController() override;

    static double toolbarButtonHInset() { return 8; }

    const std::string& term() const noexcept { return mTerm; }
    void setTerm(std::string term) { mTerm = std::move(term); }
    OBObject* glossaryPresenting() const { return mGlossaryPresenting.lock().get(); }
    void setGlossaryPresenting(OBObject* presenter) { mGlossaryPresenting = Weak<OBObject>(presenter); }
    HXGlossaryController* glossaryController() const;
    void setGlossaryController(OBObject* controller);
    UXView* glossaryRootView() const noexcept { return mGlossaryRootView.get(); }
    UXLabel* notFoundLabel() const noexcept { return mNotFoundLabel.get(); }
    HXGlossaryEntryLayout* glossaryEntryLayout() const noexcept { return mGlossaryEntryLayout.get(); }
    HXGlossaryInteractiveCanvasController* icc() const noexcept { return mIcc.get(); }
    HXGlossaryVynCanvasViewController* cvc() const noexcept { return mCvc.get(); }
    RVKScrollView* definition() const noexcept { return mDefinition.get(); }
    UXView* container() const noexcept { return mContainer.get(); }
    RVADocumentRoot* documentRoot() const;
    bool isCanvasInteractive() { return true; }
    std::string wpEditorClassOverride() { return "HXWPEditingController"; }

    // The first entry of the glossary, in its order, whose term equals the given one ignoring case only.
    Ref<HXModelGlossaryEntry> p_glossaryEntryForTerm(const std::string& term) const;
    void p_updateGlossaryDefinitionSynchronous(bool synchronous);
    void p_insetScrollerContentEdges();
    void p_cleanup();
    void showGlossaryIndex();
    void showDictionaryEntry();
    void scrollViewDidScroll(OBObject* scrollView);

    // The pop-over's size for an entry layout of frame L whose layouts together cover U; sizes that are not
    // finite or are negative count as 0.
    static GFSize popoverSizeForLayoutFrame_union(GFRect layoutFrame, GFRect unionFrame, bool* scrolls = nullptr);

    // As the entry layout's style provider.
    int32_t glossaryEntryLayoutFloatingStyle() override { return 0; }
    GFRect glossaryEntryLayoutViewFrame() override;
    GFSize glossaryEntryLayoutContentSize() override { return glossaryEntryLayoutViewFrame().size; }
    double glossaryEntryLayoutValueForDistance(int32_t kind) override;
    double glossaryEntryLayoutDefaultHeightForPortion(int32_t portion) override;
    double glossaryEntryLayoutTopMarginForPortion(int32_t portion) override;
    Ref<RVUColor> glossaryEntryLayoutBackgroundColor() override;
    bool glossaryEntryLayoutHasFooter() override { return false; }
    bool glossaryEntryLayoutIncludePortion(int32_t portion) override { return portion == 1 || portion == 2; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXGlossaryPopoverViewController() = default;
    void initWithTerm_glossaryController(std::string term, OBObject* glossaryController);
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);

private:
    void showInfo(HXGlossaryEntryInfo* info);
    void showNotFound();
    void sizeToDefinition();
    bool shownAsPopover();

    std::string mTerm;
    Weak<OBObject> mGlossaryPresenting;
    Ref<UXView> mGlossaryRootView;
    Ref<UXLabel> mNotFoundLabel;
    Weak<HXGlossaryController> mGlossaryController;
    Ref<HXGlossaryEntryLayout> mGlossaryEntryLayout;
    Ref<HXGlossaryInteractiveCanvasController> mIcc;
    Ref<HXGlossaryVynCanvasViewController> mCvc;
    Ref<RVKScrollView> mDefinition;
    Ref<UXView> mContainer;
};
