/*
 * Shows a table of contents as a plain scrolling list with one button per row. The controller
 * passes its source through setSource or loadFace, and reloadFromTOCModel flattens the model's
 * tiles into rows that remember their link and chapter. A tap travels from the button's tag to the
 * row's link and on to the controller's delegate, which is messaged only if it answers the
 * selector. A row's position in _rows decides its tag and its frame, so rows are appended or
 * rebuilt as a whole.
 */
#include "HXTOCEntryListView.h"

#include "HXTOCViewController.h"

#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/ui/UXLayer.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(HXTOCEntryListView);

HXTOCEntryListView::HXTOCEntryListView() = default;
HXTOCEntryListView::~HXTOCEntryListView() = default;

namespace {
constexpr GFFloat kIndentStep = 16;
constexpr GFFloat kLeading = 16;
}  // namespace

// May be called before the view exists: the face remembers the source weakly, and loadFace reads
// it from there later. The source therefore needs another owner.
void HXTOCEntryListView::setSource(HXTOCViewController* owner, HXTOCLeastFace& face, OBObject* source) {
    owner->setDataSource(source);
    face.tocSource = Weak<OBObject>(source);
    // A source that is not an HXTOCModel casts to null, which empties the list instead of leaving
    // old rows.
    if (HXTOCEntryListView* list = owner->isViewLoaded() ? inController(owner) : nullptr)
        list->reloadFromTOCModel(dynamic_cast<HXTOCModel*>(source));
}

HXTOCEntryListView* HXTOCEntryListView::inController(UXViewController* owner) {
    for (const Ref<UXView>& sub : owner->view()->subviews())
        if (auto* list = dynamic_cast<HXTOCEntryListView*>(sub.get())) return list;
    return nullptr;
}

void HXTOCEntryListView::loadFace(HXTOCViewController* owner, const HXTOCLeastFace& face) {
    owner->setView(UXView::make({{0, 0}, {320, 480}}).get());
    owner->view()->setBackgroundColor(UXColor::whiteColor());
    Ref<HXTOCEntryListView> list = make(owner->view()->bounds());
    list->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    list->setBackgroundColor(UXColor::whiteColor());
    // The controller's view holds the list and the list holds this handler, so a strong reference
    // would keep all three alive. The delegate is looked up at tap time, so a later change is
    // respected.
    Weak<HXTOCViewController> weakOwner(owner);
    list->setRowTapHandler([weakOwner](HXModelLink* link) {
        static const OBSel show = obSel("showPageForModelLink:animated:");
        Ref<HXTOCViewController> held = weakOwner.lock();
        OBObject* delegate = held ? held->delegate() : nullptr;
        if (delegate && obRespondsToSelector(delegate, show)) obSend<void>(delegate, show, static_cast<OBObject*>(link), true);
    });
    static const OBSel height = obSel("toolbarHeight");
    OBObject* delegate = owner->delegate();
    // Asked before the reload, because row frames and the content height include the top margin.
    if (delegate && obRespondsToSelector(delegate, height)) list->setTopMargin(obSend<GFFloat>(delegate, height));
    list->reloadFromTOCModel(dynamic_cast<HXTOCModel*>(face.tocSource.lock().get()));
    owner->view()->addSubview(list.get());
    // The plain list is drawn as soon as it has its rows: the contents are ready to be shown.
    static const OBSel ready = obSel("tocIsReadyToPresent:");
    if (list->rowCount() > 0 && delegate && obRespondsToSelector(delegate, ready)) obSend<void>(delegate, ready, owner);
}

void HXTOCEntryListView::reloadFromTOCModel(HXTOCModel* model) {
    // The superview holds the buttons too, so clearing _rows alone would leave the old ones on
    // screen.
    for (Row& row : _rows) row.button->removeFromSuperview();
    _rows.clear();
    if (model) {
        uint64_t chapter = 0;
        for (const Ref<HXTOCTileModel>& tile : model->tiles()) {
            if (tile) {
                bool any = false;
                for (const Ref<HXTOCTileModelEntry>& entry : tile->portraitEntries()) {
                    if (!entry) continue;
                    addRow(entry->title(), entry->indentLevel(), entry->modelLink(), chapter);
                    any = true;
                }
                // A tile without usable entries still gets one row, from its front title and first
                // link, so its chapter stays in the list.
                if (!any) addRow(tile->frontTitleText(), 0, tile->firstModelLink(), chapter);
            }
            // Counts null tiles as well, keeping the chapter equal to the tile's index: with a
            // null second tile, the third is still chapter 2.
            ++chapter;
        }
    }
    setContentSize({bounds().size.width, _topMargin + GFFloat(_rows.size()) * rowHeight});
}

// Frame and tag both use the current row count as the new row's index, so they must be set before
// the push_back.
void HXTOCEntryListView::addRow(const std::string& title, int64_t indent, Ref<HXModelLink> link, uint64_t chapter) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame(frameOfRow(_rows.size()));
    button->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    button->setTitle_forState(title, UXControlStateNormal);
    button->setTitleColor_forState(UXColor::blackColor(), UXControlStateNormal);
    button->setContentHorizontalAlignment(UXControlContentHorizontalAlignmentLeft);
    // A negative level counts as 0. Level 2 gives 16 + 16 * 2 = 48.
    const GFFloat inset = kLeading + kIndentStep * GFFloat(std::max<int64_t>(indent, 0));
    button->setTitleEdgeInsets({0, inset, 0, kLeading});
    button->setTag(int64_t(_rows.size()));
    button->addTarget_action_forControlEvents(this, OB_SEL("p_rowTapped:"), UXControlEventTouchUpInside);
    addSubview(button.get());
    _rows.push_back({std::move(button), std::move(link), chapter});
}

// Rows are added in chapter order, so the first match is the top of the chapter. A chapter with no
// rows, such as a null tile's, gives OBNotFound.
uint64_t HXTOCEntryListView::firstRowOfChapter(uint64_t chapter) const {
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].chapter == chapter) return i;
    return OBNotFound;
}

// Does no range check, since addRow asks for the row about to be appended.
GFRect HXTOCEntryListView::frameOfRow(size_t row) const {
    return {{0, _topMargin + GFFloat(row) * rowHeight}, {bounds().size.width, rowHeight}};
}

std::string HXTOCEntryListView::titleOfRow(size_t row) const {
    return row < _rows.size() ? _rows[row].button->titleForState(UXControlStateNormal) : std::string();
}

void HXTOCEntryListView::scrollToRow(size_t row) {
    if (row < _rows.size()) scrollRectToVisible_animated(frameOfRow(row), false);
}

void HXTOCEntryListView::rowTapped(OBObject* sender) {
    auto* button = dynamic_cast<UXButton*>(sender);
    if (!button || !_onTap) return;
    // A negative tag turns into a huge index here and fails the range check below.
    const size_t row = size_t(button->tag());
    // A row without a link (a section the importer could not place) opens nothing.
    if (row < _rows.size() && _rows[row].link) _onTap(_rows[row].link.get());
}

void HXTOCEntryListView::obRegister(OBRegistry& r) {
    // The selector must stay identical to the one addRow gives its buttons, or taps no longer
    // reach rowTapped.
    r.def<HXTOCEntryListView, UXScrollView>("HXTOCEntryListView").exposed("p_rowTapped:", &HXTOCEntryListView::rowTapped);
}
