#pragma once
// The table of contents of a paginated (fixed-layout) textbook. Here in its
// least form: the TOC model's sections as a plain list, a tap opening the
// section's page through the delegate; page thumbnails stand for their
// chapter's first row.

#include "HXTOCEntryListView.h"
#include "HXTOCViewController.h"

class HXModelLink;
class UXColor;

class HXChapterBrowserController : public HXTOCViewController {
public:
    // "initWithBookPropertiesDelegate:delegate:"
    static Ref<HXChapterBrowserController> makeWithBookPropertiesDelegate_delegate(OBObject* properties, OBObject* delegate) {
        return HXTOCViewController::makeWithBookPropertiesDelegate_delegate<HXChapterBrowserController>(properties, delegate);
    }

    HXTOCEntryListView* listView() { return HXTOCEntryListView::inController(this); }
    HXTOCLeastFace& leastFace() noexcept { return _face; }
    UXColor* pageAreaBackgroundColor() const noexcept { return _pageAreaBackgroundColor.get(); }
    void setPageAreaBackgroundColor(UXColor* color);
    // The chapter shown: the last one the canvas handed over or a row was tapped in.
    uint64_t chapterIndex() const noexcept { return _chapterIndex; }
    // Brings the current chapter's row into sight.
    void scrollToThumbnailAtIndex(uint64_t pageIndex);

    static void obRegister(OBRegistry&);

    HXChapterBrowserController();
    ~HXChapterBrowserController() override;

private:
    template <class C>
    friend void HXTOCEntryListRegisterLeastOperations(OBClassBuilder<C>&);

    void impl_willTransitionFromChapterIndex(uint64_t chapter);
    GFRect impl_rectForPageThumbnail(uint64_t pageIndex, uint64_t chapterIndex, UXLayer* layer);

    HXTOCLeastFace _face;
    Ref<UXColor> _pageAreaBackgroundColor;
    uint64_t _chapterIndex = 0;
};
