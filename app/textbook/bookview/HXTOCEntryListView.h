#pragma once
// The least face of a table of contents: a scrolling column of rows, one per
// section of each chapter's tile (a tile without sections gives one row of its
// title), in the TOC model's order. A tap on a row hands its model link to the
// owner's callback. Chapter browser and flow table both show this until their
// own faces land.

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <vector>

class HXModelLink;
class HXTOCModel;
class HXTOCViewController;
class UXButton;

// What a least table of contents keeps: its TOC model (the data source, not held) and the intro media
// handed to it (kept, not shown).
struct HXTOCLeastFace {
    Weak<OBObject> tocSource;
    Ref<UXViewController> introMedia;
};

class HXTOCEntryListView : public UXScrollView {
public:
    static constexpr GFFloat rowHeight = 44;

    static Ref<HXTOCEntryListView> make(GFRect frame) { return makeWithFrame<HXTOCEntryListView>(frame); }
    // A table of contents' view: the list over its bounds, rows from the source when it is a TOC model,
    // a tap sent to the controller's delegate as "showPageForModelLink:animated:" (animated).
    static void loadFace(HXTOCViewController* owner, const HXTOCLeastFace& face);
    // The data source, kept also as the TOC model the list reads (reloaded when the view is loaded).
    static void setSource(HXTOCViewController* owner, HXTOCLeastFace& face, OBObject* source);
    static HXTOCEntryListView* inController(UXViewController* owner);

    // Rebuilds the rows from the model's tiles; none without a model.
    void reloadFromTOCModel(HXTOCModel* model);
    void setRowTapHandler(std::function<void(HXModelLink*)> handler) { _onTap = std::move(handler); }
    // Room above the first row (the book's toolbar lies over the top of the contents).
    GFFloat topMargin() const noexcept { return _topMargin; }
    void setTopMargin(GFFloat margin) { _topMargin = margin; }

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
    GFFloat _topMargin = 0;
};

// The least answers of a table of contents on the list: what the base leaves abstract, answered plainly. C keeps
// an HXTOCLeastFace as leastFace() and answers the chapter hand-over and thumbnail rectangles itself.
template <class C>
void HXTOCEntryListRegisterLeastOperations(OBClassBuilder<C>& b) {
    auto face = [](OBObject* self) -> HXTOCLeastFace& { return static_cast<C*>(self)->leastFace(); };
    static constexpr bool (*no)(OBObject*, OBSel) = +[](OBObject*, OBSel) { return false; };
    static constexpr void (*nothing)(OBObject*, OBSel) = +[](OBObject*, OBSel) {};
    (void)face;
    b.function("loadView", +[](OBObject* self, OBSel) { HXTOCEntryListView::loadFace(static_cast<C*>(self), static_cast<C*>(self)->leastFace()); })
        .function("introMediaViewController",
                  +[](OBObject* self, OBSel) -> UXViewController* { return static_cast<C*>(self)->leastFace().introMedia.get(); })
        .function("takeIntroMediaViewController:", +[](OBObject* self, OBSel, UXViewController* media) {
            static_cast<C*>(self)->leastFace().introMedia = Ref<UXViewController>(media);
        })
        .function("relinquishIntroMediaViewController", +[](OBObject* self, OBSel) { static_cast<C*>(self)->leastFace().introMedia = nullptr; })
        .function("setIntroMediaViewController:showIt:", +[](OBObject* self, OBSel, UXViewController* media, bool) {
            static_cast<C*>(self)->leastFace().introMedia = Ref<UXViewController>(media);
        })
        .function("animatesPageDuringTransition", no)
        .dispatched("willTransitionFromChapterIndex:", &C::impl_willTransitionFromChapterIndex)
        .function("didTransitionFromCanvas", nothing)
        .dispatched("rectForPageThumbnailAtIndex:chapterIndex:inLayer:", &C::impl_rectForPageThumbnail)
        .function("introMediaControllerIsActive", no)
        .function("introMediaControllerShouldAdvancePast:", +[](OBObject*, OBSel, UXViewController*) {})
        .function("introMediaControllerIsOffscreen", no)
        .function("introMediaControllerMoviePlayerWillShowControls", nothing)
        .function("introMediaControllerMoviePlayerWillHideControls", nothing)
        .function("closeButtonIsNeeded", no)
        .function("dataSource", +[](OBObject* self, OBSel) -> OBObject* { return static_cast<C*>(self)->leastFace().tocSource.lock().get(); })
        .function("setDataSource:", +[](OBObject* self, OBSel, OBObject* source) {
            HXTOCEntryListView::setSource(static_cast<C*>(self), static_cast<C*>(self)->leastFace(), source);
        });
}
