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

    HXTOCEntryListView* listView() { return HXTOCEntryListView::inController(this); }
    HXTOCLeastFace& leastFace() noexcept { return _face; }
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

    void impl_willTransitionFromChapterIndex(uint64_t chapter) { scrollToRowForChapterIndex_lessonIndex(chapter, OBNotFound); }
    GFRect impl_rectForPageThumbnail(uint64_t, uint64_t, UXLayer*) { return GFRectZero; }
    uint64_t rowFor(uint64_t chapter, uint64_t lesson);

    HXTOCLeastFace _face;
    Weak<OBObject> _pagination;
    std::string _zipPackage;
    bool _hasPaginatedData = false;
    Ref<OBObject> _theme;
};
