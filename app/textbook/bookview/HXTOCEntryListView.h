#pragma once
// The least face of a table of contents: a scrolling column of rows, one per
// section of each chapter's tile (a tile without sections gives one row of its
// title), in the TOC model's order. A tap on a row hands its model link to the
// owner's callback. Chapter browser and flow table both show this until their
// own faces land.

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXScrollView.h"

#include <functional>
#include <vector>

class HXModelLink;
class HXTOCModel;
class HXTOCViewController;
class UXButton;

class HXTOCEntryListView : public UXScrollView {
public:
    static constexpr GFFloat rowHeight = 44;

    static Ref<HXTOCEntryListView> make(GFRect frame) { return makeWithFrame<HXTOCEntryListView>(frame); }
    // A table of contents' face: over the controller's bounds, rows from the source when it is a TOC model,
    // a tap sent to the controller's delegate as "showPageForModelLink:animated:" (animated).
    static Ref<HXTOCEntryListView> makeForTOCController(HXTOCViewController* owner, OBObject* source);

    // Rebuilds the rows from the model's tiles; none without a model.
    void reloadFromTOCModel(HXTOCModel* model);
    void setRowTapHandler(std::function<void(HXModelLink*)> handler) { _onTap = std::move(handler); }

    size_t rowCount() const noexcept { return _rows.size(); }
    // The tile (chapter) a row belongs to, and the first row of a chapter (OBNotFound when it has none).
    uint64_t chapterIndexOfRow(size_t row) const { return row < _rows.size() ? _rows[row].chapter : OBNotFound; }
    uint64_t firstRowOfChapter(uint64_t chapter) const;
    GFRect frameOfRow(size_t row) const;
    std::string titleOfRow(size_t row) const;
    void scrollToRow(size_t row);

    static void obRegister(OBRegistry&);

    HXTOCEntryListView();
    ~HXTOCEntryListView() override;

private:
    struct Row {
        Ref<UXButton> button;
        Ref<HXModelLink> link;
        uint64_t chapter = 0;
    };
    void addRow(const std::string& title, int64_t indent, Ref<HXModelLink> link, uint64_t chapter);
    void rowTapped(OBObject* sender);

    std::vector<Row> _rows;
    std::function<void(HXModelLink*)> _onTap;
};

// The least answers of a table of contents on the list: what the base leaves abstract, answered plainly.
template <class C>
void HXTOCEntryListRegisterLeastOperations(OBClassBuilder<C>& b) {
    b.dispatched("loadView", &C::impl_loadView)
        .dispatched("introMediaViewController", &C::impl_introMediaViewController)
        .dispatched("takeIntroMediaViewController:", &C::impl_takeIntroMediaViewController)
        .dispatched("relinquishIntroMediaViewController", &C::impl_relinquishIntroMediaViewController)
        .dispatched("setIntroMediaViewController:showIt:", &C::impl_setIntroMediaViewController_showIt)
        .dispatched("animatesPageDuringTransition", &C::impl_no)
        .dispatched("willTransitionFromChapterIndex:", &C::impl_willTransitionFromChapterIndex)
        .dispatched("didTransitionFromCanvas", &C::impl_nothing)
        .dispatched("rectForPageThumbnailAtIndex:chapterIndex:inLayer:", &C::impl_rectForPageThumbnail)
        .dispatched("introMediaControllerIsActive", &C::impl_no)
        .dispatched("introMediaControllerShouldAdvancePast:", &C::impl_introMediaControllerShouldAdvancePast)
        .dispatched("introMediaControllerIsOffscreen", &C::impl_no)
        .dispatched("introMediaControllerMoviePlayerWillShowControls", &C::impl_nothing)
        .dispatched("introMediaControllerMoviePlayerWillHideControls", &C::impl_nothing)
        .dispatched("closeButtonIsNeeded", &C::impl_no)
        .property("dataSource", &C::dataSource, &C::setTOCDataSource);
}
