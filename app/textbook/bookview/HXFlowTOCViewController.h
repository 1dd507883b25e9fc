#pragma once
// The table of contents of a scrolling (flow or reflowable) textbook. Here in
// its least form: the TOC model's sections as a plain list, a tap opening the
// section's page through the delegate; the split transitions take their line
// from the bottom of a chapter's rows.

#include "HXTOCEntryListView.h"
#include "HXTOCViewController.h"

class HXModelLink;
class VXTheme;

class HXFlowTOCViewController : public HXTOCViewController {
public:
    // "initWithBookPropertiesDelegate:delegate:"
    static Ref<HXFlowTOCViewController> makeWithBookPropertiesDelegate_delegate(OBObject* properties, OBObject* delegate) {
        return HXTOCViewController::makeWithBookPropertiesDelegate_delegate<HXFlowTOCViewController>(properties, delegate);
    }

    // The data source, kept also as the TOC model the list reads.
    void setTOCDataSource(OBObject* source);
    HXTOCEntryListView* listView();
    const std::string& zipPackage() const noexcept { return _zipPackage; }
    void setZipPackage(std::string package) { _zipPackage = std::move(package); }
    bool hasPaginatedData() const noexcept { return _hasPaginatedData; }
    void setHasPaginatedData(bool on) { _hasPaginatedData = on; }
    OBObject* theme() const noexcept { return _theme.get(); }
    void setTheme(OBObject* theme) { _theme = Ref<OBObject>(theme); }
    OBObject* reflowablePaginationController() const noexcept { return _pagination.lock().get(); }
    void setReflowablePaginationController(OBObject* controller) { _pagination = Weak<OBObject>(controller); }
    // The lesson counts among the chapter's rows; OBNotFound picks the chapter's first.
    void scrollToRowForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson);
    // The bottom edge of that row in this controller's view; not a number when the chapter has no row.
    double bottomSeparatorYPositionForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson);

    static void obRegister(OBRegistry&);

    HXFlowTOCViewController();
    ~HXFlowTOCViewController() override;

private:
    template <class C>
    friend void HXTOCEntryListRegisterLeastOperations(OBClassBuilder<C>&);

    void impl_loadView();
    void impl_takeIntroMediaViewController(UXViewController* media) { _introMedia = Ref<UXViewController>(media); }
    void impl_relinquishIntroMediaViewController() { _introMedia = nullptr; }
    void impl_setIntroMediaViewController_showIt(UXViewController* media, bool) { _introMedia = Ref<UXViewController>(media); }
    UXViewController* impl_introMediaViewController() { return _introMedia.get(); }
    bool impl_no() { return false; }
    void impl_nothing() {}
    void impl_willTransitionFromChapterIndex(uint64_t chapter) { scrollToRowForChapterIndex_lessonIndex(chapter, OBNotFound); }
    GFRect impl_rectForPageThumbnail(uint64_t, uint64_t, UXLayer*) { return GFRectZero; }
    void impl_introMediaControllerShouldAdvancePast(UXViewController*) {}
    uint64_t rowFor(uint64_t chapter, uint64_t lesson);

    Weak<OBObject> _tocSource;
    Weak<OBObject> _pagination;
    std::string _zipPackage;
    bool _hasPaginatedData = false;
    Ref<OBObject> _theme;
    Ref<UXViewController> _introMedia;
};
