/*
 * Runs the table of contents: a table with one section per chapter, whose rows open and close in
 * place, under a header picture and an optional intro that covers it. Two maps per chapter
 * translate between shown rows and the entries of the chapter's tile; opening and closing change
 * the maps first and the table after. Sizes come from the configuration through a cached snapshot,
 * which window and trait changes drop before the next layout measures and reloads. Chosen rows go
 * to the delegate, and the intro leaves by a split transition that a pinch or the intro starts.
 */
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/navigation/HXTOCView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/documentview/HXImageView.h"
#include "app/textbook/documentview/HXPinchToShowTOCGestureRecognizer.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/navigation/HXFlowTOCChapterUIState.h"
#include "app/textbook/navigation/HXFlowTOCConfiguration.h"
#include "app/textbook/navigation/HXFlowTOCTableViewCell.h"
#include "app/textbook/navigation/HXTOCSplitTransitionView.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "app/textbook/widgets/reps/RVWTableView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(HXFlowTOCViewController);

// Broken invariants name this source and the line they are found at.
#define HX_FLOW_TOC_REPORT(method, message) OBAssertionHandler::reportFormat(method, kFile, __LINE__, "%s", message)

namespace {

constexpr const char* kFile = "HXFlowTOCViewController";
// Height given to the header while its picture has no width to take a proportion from.
constexpr GFFloat kNavigationBarHeight = 44;
// The disclosure chevrons' grey.
constexpr GFFloat kChevronRed = 142.0 / 255, kChevronGreen = 142.0 / 255, kChevronBlue = 147.0 / 255;
// The address of this constant is the key that ties a model link to a preview controller; its
// value is not read.
const char kPreviewLinkKey = 0;


// Falls back to 1 without a main screen or with a scale of zero or less, so callers can multiply
// by it without a check.
GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    const GFFloat scale = screen ? screen->scale() : 1;
    return scale > 0 ? scale : 1;
}

// Rounded up in single precision, as the column widths are kept.
double roundUp(double width) { return double(std::ceil(float(width))); }

}  // namespace

HXFlowTOCViewController::HXFlowTOCViewController() = default;

Ref<HXFlowTOCViewController> HXFlowTOCViewController::makeWithBookPropertiesDelegate_delegate(OBObject* properties, OBObject* delegate) {
    return HXTOCViewController::makeWithBookPropertiesDelegate_delegate<HXFlowTOCViewController>(properties, delegate);
}

// Undoes the registrations that point at this controller. The pinch is taken off its view before
// the member is cleared, because `p_teardownPinchGesture` returns at once when there is no
// recogniser.
HXFlowTOCViewController::~HXFlowTOCViewController() {
    if (auto* pagination = dynamic_cast<HXReflowablePaginationController*>(mReflowablePaginationController.lock().get()))
        pagination->unregisterObserver(this);
    if (mPreviewingContext) unregisterForPreviewingWithContext(mPreviewingContext.get());
    if (mPinchToShowTOCGestureRecognizer) {
        p_teardownPinchGesture();
        mPinchToShowTOCGestureRecognizer->setDelegate(nullptr);
        mPinchToShowTOCGestureRecognizer->removeTarget_action(this, {});
        mPinchToShowTOCGestureRecognizer = nullptr;
    }
}

// Made on first use with this controller as context. The configuration does not retain its
// context, so the two do not keep each other alive.
HXFlowTOCConfiguration* HXFlowTOCViewController::configuration() {
    if (!mConfiguration) mConfiguration = HXFlowTOCConfiguration::makeWithContext(this);
    return mConfiguration.get();
}

// Two caches hold the same values, the configuration's own and the snapshot in `mMetrics`. Both
// have to go: clearing one alone would let `metrics()` hand out old numbers, or refill itself from
// old ones.
void HXFlowTOCViewController::invalidateConfiguration() {
    configuration()->invalidate();
    mMetricsRead = false;
}

// Reads the layout values once and hands out the snapshot until `invalidateConfiguration`, so
// laying out a row costs no lookups by name.
const HXFlowTOCViewController::Metrics& HXFlowTOCViewController::metrics() {
    if (mMetricsRead) return mMetrics;
    HXFlowTOCConfiguration* c = configuration();
    // Filled by position: the order here must follow the order of the fields in `Metrics`. Most of
    // them are doubles, so two swapped entries would still compile and just misplace columns.
    mMetrics = {c->cellHeight(), c->chapterLabelFontSize(), c->sectionLabelFontSize(), c->pageNumberFontSize(),
                c->ordinalNumberLeftMargin(), c->ordinalWidthLevel1(), c->ordinalWidthLevel2(), c->ordinalWidthLevel3(),
                c->ordinalNumberRightMarginChapter(), c->ordinalNumberRightMarginSection(), c->ordinalNumberColorWhite(),
                c->pageNumberColorWhite(), c->pageNumberLeftMargin(), c->pageNumberWidth(), c->discloseButtonLeftMargin(),
                c->discloseButtonRightMargin(), c->discloseButtonWidth(), c->sectionLabelRightMargin(), c->multiLevelIndent(),
                c->pageNumberDynamicWidth(), c->constrainTableWidthToLegacySlabetWidth()};
    mMetricsRead = true;
    return mMetrics;
}

// Null when there is no data source or it is of another class, so callers test the result before
// use.
HXTOCModel* HXFlowTOCViewController::tocModel() const { return dynamic_cast<HXTOCModel*>(dataSource()); }

void HXFlowTOCViewController::setReflowablePaginationController(OBObject* controller) {
    Ref<OBObject> old = mReflowablePaginationController.lock();
    // Setting the same controller again must not register this observer a second time. Otherwise
    // the old controller is left before the new one is joined, and either may be null or of
    // another class.
    if (old.get() == controller) return;
    if (auto* pagination = dynamic_cast<HXReflowablePaginationController*>(old.get())) pagination->unregisterObserver(this);
    mReflowablePaginationController = Weak<OBObject>(controller);
    if (auto* pagination = dynamic_cast<HXReflowablePaginationController*>(controller)) pagination->registerObserver(this);
}

// Before the view is loaded there is no table to refresh. Column widths are measured again only
// when pagination is complete, as the page numbers may then be longer, but the rows are reloaded
// on both changes since their page texts may differ.
void HXFlowTOCViewController::paginationController_paginationCompleteStateChangedTo(OBObject*, bool complete) {
    if (!isViewLoaded()) return;
    if (complete) p_updateMaxPageNumberWidth();
    mTOCTableView->reloadData();
}

// --- The row model --------------------------------------------------------------------------------------------

void HXFlowTOCViewController::initTOCSectionUIState() {
    // Rebuilds the rows from the model with every chapter closed. Open states and both maps are
    // thrown away together, because the states are keyed by entry positions in the old tiles. The
    // table is not told, so the caller has to reload it if it already shows rows.
    mChapters.clear();
    mChapterUIState.clear();
    HXTOCModel* model = tocModel();
    // A negative count from the model is taken as 0, since the cast to an unsigned size below
    // would make it enormous.
    const int64_t count = model ? std::max<int64_t>(model->toc_numberOfTilesInDivision(this, 0), 0) : 0;
    mChapters.resize(size_t(count));
    for (int64_t c = 0; c < count; ++c) {
        Chapter& chapter = mChapters[size_t(c)];
        chapter.tile = model->toc_tileModelForChapterIndex(this, uint64_t(c));
        // A missing tile leaves an empty chapter in its place, so section numbers and chapter
        // indexes stay the same for the chapters after it.
        if (!chapter.tile) {
            HX_FLOW_TOC_REPORT("-[HXFlowTOCViewController initTOCSectionUIState]", "invalid chapter index");
            continue;
        }
        const auto& entries = chapter.tile->portraitEntries();
        // A tile without entries has no chapter row to show.
        if (entries.empty() || !entries[0]) continue;
        // Entry 0 is the chapter itself and is the one row shown at first. With five entries
        // `entryOfRow` is {0} and `rowOfEntry` is {0, -1, -1, -1, -1}, where -1 marks an entry
        // that has no row.
        chapter.entryOfRow = {0};
        chapter.rowOfEntry.assign(entries.size(), -1);
        chapter.rowOfEntry[0] = 0;
        Ref<HXFlowTOCChapterUIState> state = HXFlowTOCChapterUIState::makeWithSection(OBIndexPath::indexPathForRow_inSection(0, c).get());
        // The sub-rows of a chapter are its entries of level 1 that are marked for the contents.
        // They are kept as entry positions, which stay valid while table rows move.
        std::vector<int64_t> lessons;
        for (size_t j = 1; j < entries.size(); ++j)
            if (entries[j] && entries[j]->indentLevel() == 1 && entries[j]->includeInTOC()) lessons.push_back(int64_t(j));
        state->setSubItemRows(std::move(lessons));
        mChapterUIState[{c, 0}] = std::move(state);
    }
}

// Takes a position in the tile, not a table row. Any index out of range, a missing tile or an
// empty slot gives null, so callers need no checks of their own.
HXTOCTileModelEntry* HXFlowTOCViewController::entryAt(int64_t section, int64_t modelRow) const {
    if (section < 0 || size_t(section) >= mChapters.size()) return nullptr;
    const Chapter& chapter = mChapters[size_t(section)];
    if (!chapter.tile || modelRow < 0) return nullptr;
    const auto& entries = chapter.tile->portraitEntries();
    return size_t(modelRow) < entries.size() ? entries[size_t(modelRow)].get() : nullptr;
}

// Translates a shown row into its entry's position in the tile, or gives nothing when the section
// or the row is out of range.
std::optional<int64_t> HXFlowTOCViewController::entryOfRow(int64_t section, int64_t tableRow) const {
    if (section < 0 || size_t(section) >= mChapters.size() || tableRow < 0) return std::nullopt;
    const auto& rows = mChapters[size_t(section)].entryOfRow;
    if (size_t(tableRow) >= rows.size()) return std::nullopt;
    return rows[size_t(tableRow)];
}

HXTOCTileModelEntry* HXFlowTOCViewController::entryForTablePath(OBIndexPath* tablePath) const {
    if (!tablePath) return nullptr;
    const std::optional<int64_t> row = entryOfRow(tablePath->section(), tablePath->row());
    return row ? entryAt(tablePath->section(), *row) : nullptr;
}

// Both kinds of path have the chapter as section. In a table path the row counts the rows now
// shown; in a model path it is the entry's position in the tile. Mixing them goes unnoticed while
// a chapter is closed, because both are 0 for its heading.
Ref<OBIndexPath> HXFlowTOCViewController::modelIndexPathForTableIndexPath(OBIndexPath* tablePath) const {
    if (!tablePath) return nullptr;
    const std::optional<int64_t> row = entryOfRow(tablePath->section(), tablePath->row());
    return row ? OBIndexPath::indexPathForRow_inSection(*row, tablePath->section()) : nullptr;
}

// The way back from entry to row. An entry inside a closed chapter or lesson has -1 as its row and
// gives null here, so null also means not shown at present.
Ref<OBIndexPath> HXFlowTOCViewController::tableIndexPathForModelIndexPath(OBIndexPath* modelPath) const {
    if (!modelPath || modelPath->section() < 0 || size_t(modelPath->section()) >= mChapters.size() || modelPath->row() < 0)
        return nullptr;
    const auto& rows = mChapters[size_t(modelPath->section())].rowOfEntry;
    if (size_t(modelPath->row()) >= rows.size() || rows[size_t(modelPath->row())] < 0) return nullptr;
    return OBIndexPath::indexPathForRow_inSection(rows[size_t(modelPath->row())], modelPath->section());
}

// Counts the shown rows and the entries that have a row. The two maps are inverses of each other,
// so the totals must agree; equal totals do not prove that the pairs match.
std::pair<size_t, size_t> HXFlowTOCViewController::mapSizes() const {
    size_t forward = 0, backward = 0;
    for (const Chapter& chapter : mChapters) {
        forward += chapter.entryOfRow.size();
        backward += size_t(std::count_if(chapter.rowOfEntry.begin(), chapter.rowOfEntry.end(), [](int64_t r) { return r >= 0; }));
    }
    return {forward, backward};
}

// Called after the maps were edited and before the table is told. A mismatch is reported and the
// caller carries on.
void HXFlowTOCViewController::checkMaps(const char* method) const {
    const auto [forward, backward] = mapSizes();
    if (forward != backward) HX_FLOW_TOC_REPORT(method, "MAPS CORRUPT");
}

// Looks up without inserting, so asking about a row that has no state does not create one.
HXFlowTOCChapterUIState* HXFlowTOCViewController::stateAt(Key key) const {
    auto it = mChapterUIState.find(key);
    return it == mChapterUIState.end() ? nullptr : it->second.get();
}

HXFlowTOCChapterUIState* HXFlowTOCViewController::chapterUIStateForSection(OBIndexPath* modelPath) const {
    return modelPath ? stateAt({modelPath->section(), modelPath->row()}) : nullptr;
}

bool HXFlowTOCViewController::isSectionOpen(OBIndexPath* modelPath) const {
    HXFlowTOCChapterUIState* state = chapterUIStateForSection(modelPath);
    return state && state->opened();
}

std::vector<Ref<OBIndexPath>> HXFlowTOCViewController::subItemsForSection(OBIndexPath* modelPath) const {
    HXFlowTOCChapterUIState* state = chapterUIStateForSection(modelPath);
    return state ? state->subItems() : std::vector<Ref<OBIndexPath>>{};
}

// Collects the entries under a lesson, from the one after it up to the next entry of level 1. With
// levels 0, 1, 2, 3, 2, 1 and the lesson at 1 the result is {2, 3, 4}: deeper levels are listed
// flat and do not open separately.
std::vector<int64_t> HXFlowTOCViewController::lessonSubEntries(int64_t section, int64_t modelRow) const {
    std::vector<int64_t> rows;
    if (!entryAt(section, modelRow)) return rows;
    const auto& entries = mChapters[size_t(section)].tile->portraitEntries();
    for (size_t j = size_t(modelRow) + 1; j < entries.size(); ++j) {
        if (!entries[j]) continue;
        const int64_t level = entries[j]->indentLevel();
        if (level == 1) break;
        if (level > 1) rows.push_back(int64_t(j));
    }
    return rows;
}

// Records the open flag and makes sure that the sub-rows are known, but leaves the maps and the
// table alone. Chapters usually bring their lessons from `initTOCSectionUIState`; for a lesson the
// list is collected here on first use.
void HXFlowTOCViewController::setSectionOpenInUIState_forSection(bool open, OBIndexPath* modelPath) {
    if (!modelPath) return;
    const Key key{modelPath->section(), modelPath->row()};
    // The lookup inserts an empty slot for a new key. It is a reference, so the state made in the
    // next step lands in the map.
    Ref<HXFlowTOCChapterUIState>& state = mChapterUIState[key];
    if (!state) state = HXFlowTOCChapterUIState::makeWithSection(modelPath);
    state->setOpened(open);
    if (!state->hasSubItems()) state->setSubItemRows(lessonSubEntries(key.first, key.second));
}

// Counts the rows shown now, which grows and shrinks as sections open and close, and gives 0 for
// an unknown chapter.
int64_t HXFlowTOCViewController::numberOfRowsInSection(int64_t chapter) const {
    if (chapter < 0 || size_t(chapter) >= mChapters.size()) return 0;
    return int64_t(mChapters[size_t(chapter)].entryOfRow.size());
}

// Counts the listed entries below one entry, at any depth, up to the next entry of the same or a
// higher rank. With levels 0, 1, 2, 2, 1, all listed, entry 1 gives 2 and entry 0 gives 4.
// `layOutCell` uses this to decide whether a row gets a disclosure button.
int64_t HXFlowTOCViewController::numberOfSubentriesForIndex_inModel(int64_t entry, HXTOCTileModel* tile) const {
    if (!tile || entry < 0) return 0;
    const auto& entries = tile->portraitEntries();
    if (size_t(entry) >= entries.size() || !entries[size_t(entry)]) return 0;
    const int64_t level = entries[size_t(entry)]->indentLevel();
    int64_t count = 0;
    for (size_t j = size_t(entry) + 1; j < entries.size(); ++j) {
        if (!entries[j]) continue;
        if (entries[j]->indentLevel() <= level) break;
        if (entries[j]->includeInTOC()) ++count;
    }
    return count;
}

// Brings `rowOfEntry` back in line after rows moved. Rows before `firstRow` must be unchanged, and
// entries that lost their row must already hold -1, because this visits shown entries only.
void HXFlowTOCViewController::renumberFrom(Chapter& chapter, size_t firstRow) {
    for (size_t t = firstRow; t < chapter.entryOfRow.size(); ++t) chapter.rowOfEntry[size_t(chapter.entryOfRow[t])] = int64_t(t);
}

// Opens the section at a table row and puts its sub-rows right below it. Take a chapter with
// lessons at entries 1 and 4: `entryOfRow` goes from {0} to {0, 1, 4}. Opening lesson 1 with
// entries 2 and 3 then gives {0, 1, 2, 3, 4}, and entry 4 moves from row 2 to row 4. An unknown or
// already open row changes nothing.
void HXFlowTOCViewController::makeSectionOpen_withSender(OBIndexPath* tablePath, UXButton* sender) {
    static const char* method = "-[HXFlowTOCViewController makeSectionOpen:withSender:]";
    Ref<OBIndexPath> model = modelIndexPathForTableIndexPath(tablePath);
    if (!model || isSectionOpen(model.get())) return;
    // Comes before the sub-rows are read, as this call creates the state if needed and fills its
    // list.
    setSectionOpenInUIState_forSection(true, model.get());
    if (sender) sender->setImage_forState(mCloseSectionImage, UXControlStateNormal);
    Chapter& chapter = mChapters[size_t(model->section())];
    // Only entries not already shown take rows, so a package repeating an entry cannot double it.
    std::vector<int64_t> added;
    for (int64_t row : chapterUIStateForSection(model.get())->subItemRows())
        if (row >= 0 && size_t(row) < chapter.rowOfEntry.size() && chapter.rowOfEntry[size_t(row)] < 0) added.push_back(row);
    // The first new row is the one after the tapped row, and everything from there on needs a new
    // number.
    const size_t at = size_t(tablePath->row()) + 1;
    chapter.entryOfRow.insert(chapter.entryOfRow.begin() + ptrdiff_t(at), added.begin(), added.end());
    renumberFrom(chapter, at);
    checkMaps(method);
    // The maps are already complete at this point. The table compares its row counts with the data
    // source during the update, so it must not be told any earlier.
    if (added.empty() || !mTOCTableView) return;
    std::vector<Ref<OBIndexPath>> paths;
    paths.reserve(added.size());
    // Inserted rows are named by their positions after the insertion. Opening row 0 with two
    // lessons gives rows 1 and 2.
    for (size_t k = 0; k < added.size(); ++k) paths.push_back(OBIndexPath::indexPathForRow_inSection(int64_t(at + k), model->section()));
    mTOCTableView->beginUpdates();
    mTOCTableView->insertRowsAtIndexPaths_withRowAnimation(paths, UXTableViewRowAnimationTop);
    mTOCTableView->endUpdates();
}

// Closes the section at a table row and takes away its rows, including those of lessons that are
// open inside it. From {0, 1, 2, 3, 4}, closing the lesson in row 1 with entries 2 and 3 leaves
// {0, 1, 4}, and entry 4 goes back to row 2. The closed section keeps its own row.
void HXFlowTOCViewController::makeSectionClosed_withSender(OBIndexPath* tablePath, UXButton* sender) {
    static const char* method = "-[HXFlowTOCViewController makeSectionClosed:withSender:]";
    Ref<OBIndexPath> model = modelIndexPathForTableIndexPath(tablePath);
    if (!model || !isSectionOpen(model.get())) return;
    HXFlowTOCChapterUIState* state = chapterUIStateForSection(model.get());
    state->setOpened(false);
    if (sender) sender->setImage_forState(mOpenSectionImage, UXControlStateNormal);
    Chapter& chapter = mChapters[size_t(model->section())];
    // The rows going, in the old numbering; an open lesson closes with its chapter.
    std::vector<int64_t> gone;
    // Notes the old row and marks the entry as hidden in one go, so an entry that is listed twice
    // is collected once and the deletion has no duplicates.
    const auto collect = [&](int64_t row) {
        if (row >= 0 && size_t(row) < chapter.rowOfEntry.size() && chapter.rowOfEntry[size_t(row)] >= 0) {
            gone.push_back(chapter.rowOfEntry[size_t(row)]);
            chapter.rowOfEntry[size_t(row)] = -1;
        }
    };
    for (int64_t row : state->subItemRows()) {
        collect(row);
        // Lessons closed here lose their open flag too; otherwise, when the chapter opens again, a
        // lesson would count as open while its rows are missing.
        if (HXFlowTOCChapterUIState* sub = stateAt({model->section(), row}); sub && sub->opened()) {
            for (int64_t deeper : sub->subItemRows()) collect(deeper);
            sub->setOpened(false);
        }
    }
    // The loop below walks the old rows and this list side by side, which needs the list in
    // ascending order. Collection follows the lists of sub-rows, whose order is not relied on.
    std::sort(gone.begin(), gone.end());
    std::vector<int64_t> kept;
    kept.reserve(chapter.entryOfRow.size() - gone.size());
    for (size_t t = 0, g = 0; t < chapter.entryOfRow.size(); ++t) {
        if (g < gone.size() && gone[g] == int64_t(t)) {
            ++g;
            continue;
        }
        kept.push_back(chapter.entryOfRow[t]);
    }
    chapter.entryOfRow = std::move(kept);
    // Rows up to and including the tapped one lie above the removed ones, so their numbers still
    // hold.
    renumberFrom(chapter, size_t(tablePath->row()) + 1);
    checkMaps(method);
    if (gone.empty() || !mTOCTableView) return;
    std::vector<Ref<OBIndexPath>> paths;
    paths.reserve(gone.size());
    // Deleted rows are named by their positions before the deletion, which is why the old numbers
    // were saved before renumbering.
    for (int64_t row : gone) paths.push_back(OBIndexPath::indexPathForRow_inSection(row, model->section()));
    mTOCTableView->beginUpdates();
    mTOCTableView->deleteRowsAtIndexPaths_withRowAnimation(paths, UXTableViewRowAnimationTop);
    mTOCTableView->endUpdates();
}

// Goes through the runtime instead of calling the implementation, so that an override registered
// for the selector gets the tap.
void HXFlowTOCViewController::accessoryTapped(UXButton* sender) {
    static const OBSel sel = obSel("accessoryTapped:");
    obSend<void>(this, sel, sender);
}

// Finds the tapped row from where the button is now. The button's tag holds just the section, and
// rows shift as others open, so a row number stored at layout time could be out of date.
void HXFlowTOCViewController::impl_accessoryTapped(UXButton* sender) {
    if (!sender || !mTOCTableView) return;
    const GFRect bounds = sender->bounds();
    const GFPoint centre = sender->convertPoint_toView({GFRectGetMidX(bounds), GFRectGetMidY(bounds)}, mTOCTableView.get());
    Ref<OBIndexPath> table = mTOCTableView->indexPathForRowAtPoint(centre);
    Ref<OBIndexPath> model = modelIndexPathForTableIndexPath(table.get());
    if (!model) return;
    if (isSectionOpen(model.get()))
        makeSectionClosed_withSender(table.get(), sender);
    else
        makeSectionOpen_withSender(table.get(), sender);
}

// Finds the table row that stands for an entry, where `lesson` is a position in the chapter's
// tile. With `rowOfEntry` {0, 1, -1, -1, 2} in an open chapter, entry 3 is hidden, so the search
// goes back over 2 to entry 1 and gives row 1. In a closed chapter the heading stands for
// everything.
Ref<OBIndexPath> HXFlowTOCViewController::p_indexPathForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson) {
    static const char* method = "-[HXFlowTOCViewController p_indexPathForChapterIndex:lessonIndex:]";
    if (chapter >= mChapters.size()) {
        HX_FLOW_TOC_REPORT(method, "invalid chapter index");
        return nullptr;
    }
    const Chapter& c = mChapters[size_t(chapter)];
    // A chapter without a tile or entries has no row, so there is no heading to fall back on.
    if (c.entryOfRow.empty()) return nullptr;
    const int64_t section = int64_t(chapter);
    if (!isSectionOpen(OBIndexPath::indexPathForRow_inSection(0, section).get())) return OBIndexPath::indexPathForRow_inSection(0, section);
    // A position beyond the tile is reported but still answered with the chapter's heading, so
    // scrolling ends up in the right chapter.
    if (lesson >= c.rowOfEntry.size()) {
        HX_FLOW_TOC_REPORT(method, "invalid lesson index");
        return OBIndexPath::indexPathForRow_inSection(0, section);
    }
    // The lesson's own row, or the row of the nearest entry before it that shows (its closed lesson).
    for (size_t j = size_t(lesson) + 1; j-- > 0;)
        if (c.rowOfEntry[j] >= 0) return OBIndexPath::indexPathForRow_inSection(c.rowOfEntry[j], section);
    return OBIndexPath::indexPathForRow_inSection(0, section);
}

// Scrolls without animation to the row that stands for the entry; it does not open a closed
// chapter.
void HXFlowTOCViewController::scrollToRowForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson) {
    Ref<OBIndexPath> path = p_indexPathForChapterIndex_lessonIndex(chapter, lesson);
    if (path && mTOCTableView) mTOCTableView->scrollToRowAtIndexPath_atScrollPosition_animated(path.get(), UXTableViewScrollPositionMiddle, false);
}

// Gives the lower edge of the row in the coordinates of this controller's view, and a NaN when the
// row is not on screen or does not exist. Callers must test for NaN, since comparing with it is
// false even against itself.
double HXFlowTOCViewController::bottomSeparatorYPositionForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson) {
    Ref<OBIndexPath> path = p_indexPathForChapterIndex_lessonIndex(chapter, lesson);
    HXFlowTOCTableViewCell* cell = path && mTOCTableView ? findVisibleCellInTable_forIndexPath(mTOCTableView.get(), path.get()) : nullptr;
    if (!cell) return std::numeric_limits<double>::quiet_NaN();
    const GFRect frame = cell->convertRect_toView(cell->bounds(), view());
    return double(frame.origin.y + frame.size.height);
}

// --- Texts and frames ----------------------------------------------------------------------------------------

const std::string& HXFlowTOCViewController::placeholder() {
    if (mPlaceholder.empty()) mPlaceholder = HXLocalizedString("-");
    return mPlaceholder;
}

// Keeps one font per size for the life of the controller. The sizes come unchanged from the
// metrics, so comparing doubles for equality finds them, and the few entries make a linear search
// enough.
Ref<UXFont> HXFlowTOCViewController::systemFontOfSize(double size) {
    for (const auto& [known, font] : mFonts)
        if (known == size) return font;
    Ref<UXFont> font = UXFont::systemFontOfSize(GFFloat(size));
    mFonts.emplace_back(size, font);
    return font;
}

// Takes the number from one of two sources. With paginated data the entry knows its own display
// number. Without it the delegate gives an absolute page index counted from 0, so index 11 is
// shown as 12. No entry, no delegate, no page or an empty text all give the placeholder.
std::string HXFlowTOCViewController::p_displayPageNumberForTileEntry(HXTOCTileModelEntry* entry) {
    const std::string& placeholder = this->placeholder();
    if (!entry) return placeholder;
    int64_t number;
    if (mHasPaginatedData) {
        number = entry->displayPageNumberValue();
        if (number == int64_t(OBNotFound)) return placeholder;
    } else {
        auto d = tocDelegate();
        const uint64_t index = d ? d->absolutePageIndexForTileEntry(entry) : HXTOCViewControllerDelegate::notFound;
        if (index >= HXTOCViewControllerDelegate::notFound) return placeholder;
        number = int64_t(index) + 1;
    }
    std::string text = HXDisplayPageNumberString(number, entry->displayPageNumberFormat());
    return text.empty() ? placeholder : text;
}

// Gives the text of the highest page number that the delegate expects for an entry. It serves only
// to measure the page column before paginated data exists, and gives the placeholder when there is
// such data.
std::string HXFlowTOCViewController::p_maxAbsolutePageNumberForNodeAtTileEntry(HXTOCTileModelEntry* entry) {
    const std::string& placeholder = this->placeholder();
    if (mHasPaginatedData || !entry) return placeholder;
    auto d = tocDelegate();
    const uint64_t index = d ? d->maxAbsolutePageIndexForNodeAtTileEntry(entry) : HXTOCViewControllerDelegate::notFound;
    // The two highest values both count as no page here.
    if (index >= HXTOCViewControllerDelegate::notFound - 1) return placeholder;
    std::string text = HXDisplayPageNumberString(int64_t(index) + 1, entry->displayPageNumberFormat());
    return text.empty() ? placeholder : text;
}

// Row 0 of a tile is the chapter heading; every other entry uses the section font. The argument is
// a position in the tile, not a table row.
Ref<UXFont> HXFlowTOCViewController::labelFontForRow(int64_t modelRow) {
    const Metrics& m = metrics();
    return systemFontOfSize(modelRow == 0 ? m.chapterFontSize : m.sectionFontSize);
}

// Measures the widest ordinal and page number over the listed entries of every chapter, hidden
// ones included, so that opening a section does not shift the columns. The maxima only grow from
// call to call and start over in `viewDidLoad`.
void HXFlowTOCViewController::p_updateMaxPageNumberWidth() {
    HXTOCModel* model = tocModel();
    const bool pageNumbers = model && model->showPageNumbers();
    Ref<UXFont> pageFont = systemFontOfSize(metrics().pageNumberFontSize);
    Ref<UXFont> chapterFont = labelFontForRow(0), sectionFont = labelFontForRow(1);
    // One label, not in any view, serves as the ruler, so the measured width follows the same text
    // layout as the labels in the rows.
    Ref<UXLabel> ruler = UXLabel::make();
    const auto widthOf = [&](const std::string& text, const Ref<UXFont>& font) {
        ruler->setFont(font);
        ruler->setText(text);
        return double(ruler->intrinsicContentSize().width);
    };
    for (const Chapter& chapter : mChapters) {
        if (!chapter.tile) continue;
        const auto& entries = chapter.tile->portraitEntries();
        for (size_t j = 0; j < entries.size(); ++j) {
            HXTOCTileModelEntry* entry = entries[j].get();
            if (!entry || !entry->includeInTOC()) continue;
            // Must pick the font as `labelFontForRow` does for the rows, or chapter ordinals would
            // be measured too narrow or too wide.
            mMaxOrdinalWidth = std::max(mMaxOrdinalWidth, widthOf(entry->sectionIdentifier(), j == 0 ? chapterFont : sectionFont));
            if (!pageNumbers) continue;
            // Without paginated data the highest expected number is measured instead of the
            // present one, so the column need not widen when the numbers grow.
            const std::string text = mHasPaginatedData ? p_displayPageNumberForTileEntry(entry) : p_maxAbsolutePageNumberForNodeAtTileEntry(entry);
            mMaxPageNumberWidth = std::max(mMaxPageNumberWidth, widthOf(text, pageFont));
        }
    }
    // Whole numbers keep text from being cut by a fraction of a point: 23.2 becomes 24. Rounding
    // again on the next call changes nothing.
    mMaxOrdinalWidth = roundUp(mMaxOrdinalWidth);
    mMaxPageNumberWidth = roundUp(mMaxPageNumberWidth);
}

// Places the ordinal column for an indent level. On a full-screen tablet window the left margin is
// 75 and the level widths are 35, 45 and 25. Level 0 then starts at 75, level 1 at 75 + 35 = 110,
// level 2 at 110 + 45 = 155 and level 3 at 155 + 25 = 180. The title starts where this frame ends.
GFRect HXFlowTOCViewController::frameForOrdinalAtIndentLevel(int64_t level) {
    const Metrics& m = metrics();
    double offset = 0, width;
    if (m.multiLevelIndent) {
        if (level <= 0) {
            width = m.ordinalW1;
        } else if (level == 1) {
            width = m.ordinalW2, offset = m.ordinalW1;
        } else {
            width = m.ordinalW3, offset = m.ordinalW1 + m.ordinalW2 + double(level - 2) * m.ordinalW3;
        }
    } else {
        // Without indentation the levels share one column, as wide as the widest measured ordinal
        // plus a gap. In a compact window the gaps are 10 for chapters and 15 for the rest, so a
        // measured 24 gives 34 and 39.
        width = mMaxOrdinalWidth + (level == 0 ? m.ordinalRightChapter : m.ordinalRightSection);
    }
    return {{GFFloat(m.ordinalLeft + offset), 0}, {GFFloat(width), GFFloat(m.cellHeight)}};
}

// A theme has one colour for ordinals and page numbers; without one, each has its own grey level
// from the metrics, which runs from 0 to 1.
Ref<UXColor> HXFlowTOCViewController::ordinalColor() {
    if (VXTheme* t = theme()) return t->tocPageNumberTextColor();
    return UXColor::colorWithWhite_alpha(metrics().ordinalWhite, 1);
}

Ref<UXColor> HXFlowTOCViewController::pageNumberColor() {
    if (VXTheme* t = theme()) return t->tocPageNumberTextColor();
    return UXColor::colorWithWhite_alpha(metrics().pageNumberWhite, 1);
}

Ref<UXColor> HXFlowTOCViewController::titleColor() {
    if (VXTheme* t = theme()) return t->contentTextColor();
    return UXColor::blackColor();
}

// The width that rows are laid out in: the table's own, cut to the legacy width where the layout
// asks for it, and 0 before the table exists.
GFFloat HXFlowTOCViewController::tableWidth() {
    const GFFloat width = mTOCTableView ? mTOCTableView->frame().size.width : 0;
    return metrics().constrainWidth ? std::min(width, kLegacyTableWidth) : width;
}

// --- Rows ------------------------------------------------------------------------------------------------------

void HXFlowTOCViewController::updateCellButton(HXFlowTOCTableViewCell* cell, bool open) {
    cell->openCloseButton()->setImage_forState(open ? mCloseSectionImage : mOpenSectionImage, UXControlStateNormal);
}

// Fills one row and divides its width from left to right into ordinal, title, page number and
// disclosure button. The cell may come from reuse, so whatever depends on the entry is set again
// here. `p_updateMaxPageNumberWidth` has to run first where the layout uses measured columns.
void HXFlowTOCViewController::layOutCell(HXFlowTOCTableViewCell* cell, HXTOCTileModelEntry* entry, int64_t modelRow, bool open) {
    const Metrics& c = metrics();
    const GFFloat W = tableWidth(), H = GFFloat(c.cellHeight);
    const bool pageNumbers = tocModel() && tocModel()->showPageNumbers();
    // Either the measured width plus a left margin or the fixed width of the layout. The text is
    // aligned to the right, so that margin stays free beside the title.
    const GFFloat P = GFFloat(c.pageNumberDynamicWidth ? mMaxPageNumberWidth + c.pageNumberLeft : c.pageNumberWidth);
    cell->setFrame({{0, 0}, {W, H}});
    if (VXTheme* t = theme()) cell->setBackgroundColor(t->contentBackgroundColor());
    Ref<UXFont> font = labelFontForRow(modelRow);

    UXLabel* ordinal = cell->ordinalLabel();
    ordinal->setFont(font);
    ordinal->setTextColor(ordinalColor());
    ordinal->setBackgroundColor(UXColor::clearColor());
    ordinal->setText(entry->sectionIdentifier());
    const GFRect ordinalFrame = frameForOrdinalAtIndentLevel(entry->indentLevel());
    ordinal->setFrame(ordinalFrame);
    const GFFloat K = ordinalFrame.origin.x + ordinalFrame.size.width;

    const GFFloat disclosure = GFFloat(c.discloseRight + c.discloseLeft + c.discloseWidth);
    // The title gets what the other columns leave, and 0 rather than a negative width in a narrow
    // table. With W 320, K 54, a disclosure block of 50, a right margin of 6 and P 30 the title is
    // 180 wide. The page column then runs from 234 to 264, so the right margin falls between it
    // and the disclosure block.
    const GFFloat w = std::max<GFFloat>(0, W - K - disclosure - GFFloat(c.sectionLabelRight) - (pageNumbers ? P : 0));
    UXLabel* title = cell->rowLabel();
    title->setFont(font);
    title->setTextColor(titleColor());
    title->setBackgroundColor(UXColor::clearColor());
    title->setText(entry->title());
    title->setFrame({{K, 0}, {w, H}});

    UXLabel* page = cell->pageNumberLabel();
    // Set in both cases, because a reused cell may come with the label hidden or shown.
    page->setHidden(!pageNumbers);
    if (pageNumbers) {
        page->setFont(systemFontOfSize(c.pageNumberFontSize));
        page->setTextColor(pageNumberColor());
        page->setBackgroundColor(UXColor::clearColor());
        page->setTextAlignment(UXTextAlignmentRight);
        page->setText(p_displayPageNumberForTileEntry(entry));
        page->setFrame({{K + w, 0}, {P, H}});
    }

    UXButton* button = cell->openCloseButton();
    button->setFrame({{GFFloat(W - c.discloseWidth - c.discloseRight), 0}, {GFFloat(c.discloseWidth), H}});
    // Chapters and lessons can open, and only if a listed entry lies below them; deeper entries
    // have no button. The section is read from the cell's index path, which must therefore be set
    // before this call.
    const bool openable = entry->indentLevel() <= 1 && numberOfSubentriesForIndex_inModel(modelRow, mChapters[size_t(cell->indexPath()->section())].tile.get()) >= 1;
    button->setHidden(!openable);
    if (openable) {
        button->setBackgroundColor(UXColor::clearColor());
        updateCellButton(cell, open);
        button->setTag(cell->indexPath()->section());
    }
    UXActivityIndicatorView* spinner = cell->activityIndicatorView();
    // A reused row may still carry the spinner of an earlier selection. It is centred on the
    // button because it later appears in the button's place.
    spinner->setHidden(true);
    const GFRect b = button->frame();
    spinner->setCenter({GFRectGetMidX(b), GFRectGetMidY(b)});
}

// Prepares a row in a fixed order: index path, contents, delegate, background. The layout reads
// the index path, and the background asks the delegate.
Ref<UXTableViewCell> HXFlowTOCViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<HXFlowTOCTableViewCell> cell = obCast<HXFlowTOCTableViewCell>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The button's action is added only when a cell is made. Adding it on reuse as well would
    // repeat the registration on the same button.
    if (!cell) {
        cell = HXFlowTOCTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kCellIdentifier);
        cell->setBackgroundColor(UXColor::whiteColor());
        cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
        cell->openCloseButton()->addTarget_action_forControlEvents(this, obSel("accessoryTapped:"), UXControlEventTouchUpInside);
    }
    cell->setIndexPath(path);
    Ref<OBIndexPath> model = modelIndexPathForTableIndexPath(path);
    HXTOCTileModelEntry* entry = model ? entryAt(model->section(), model->row()) : nullptr;
    if (entry) {
        layOutCell(cell.get(), entry, model->row(), isSectionOpen(model.get()));
    } else {
        // The table needs a cell in any case, so a row with no entry is reported and returned with
        // its button hidden.
        HX_FLOW_TOC_REPORT("-[HXFlowTOCViewController tableView:cellForRowAtIndexPath:]", "MAPS CORRUPT");
        cell->openCloseButton()->setHidden(true);
    }
    // Reuse cleared the delegate, and `updateBackgroundImage` stops early without one, so this has
    // to come first.
    cell->setDelegate(this);
    cell->updateBackgroundImage();
    return cell;
}

void HXFlowTOCViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* path) {
    // Applies to the phone interface without a theme only: chapter headings are white and the rows
    // below them get a black tint of 5 percent. With a theme, `layOutCell` has already set the
    // colour.
    if (!RVUPhoneUI() || theme() || !cell) return;
    Ref<OBIndexPath> model = modelIndexPathForTableIndexPath(path);
    cell->setBackgroundColor(model && model->row() == 0 ? UXColor::whiteColor() : UXColor::colorWithWhite_alpha(0, 0.05));
}

// Searches the visible cells by the index path stored in each when it was set up. Null means that
// the row is off screen or the path is null, so callers pass `mLastSelectedRow` unchecked.
HXFlowTOCTableViewCell* HXFlowTOCViewController::findVisibleCellInTable_forIndexPath(UXTableView* table, OBIndexPath* path) {
    if (!table || !path) return nullptr;
    for (const Ref<UXTableViewCell>& visible : table->visibleCells()) {
        auto* cell = dynamic_cast<HXFlowTOCTableViewCell*>(visible.get());
        if (cell && cell->indexPath() && cell->indexPath()->isEqual(path)) return cell;
    }
    return nullptr;
}

// Does nothing while the row is off screen; its background is worked out anew when the table asks
// for the cell.
void HXFlowTOCViewController::redrawLastSelectedRow() {
    if (HXFlowTOCTableViewCell* cell = findVisibleCellInTable_forIndexPath(mTOCTableView.get(), mLastSelectedRow.get()))
        cell->updateBackgroundImage();
}

// Moves the selection look from the old row to the chosen one, starts the spinner and then asks
// the delegate to show the entry. The table's own selection is removed at once, as the look is
// drawn through the cell backgrounds.
void HXFlowTOCViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    if (Ref<OBIndexPath> selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath_animated(selected.get(), false);
    if (mLastSelectedRow) table->deselectRowAtIndexPath_animated(mLastSelectedRow.get(), false);
    // Looked up before `mLastSelectedRow` is replaced, because afterwards nothing leads to the old
    // cell.
    HXFlowTOCTableViewCell* old = findVisibleCellInTable_forIndexPath(table, mLastSelectedRow.get());
    mSuppressLastSelectedRow = true;
    mLastSelectedRow = Ref<OBIndexPath>(path);
    HXFlowTOCTableViewCell* chosen = findVisibleCellInTable_forIndexPath(table, path);
    // Both backgrounds are painted after the flag and the last row have changed, since
    // `tableViewCellShouldStayHighlighted` reads both.
    if (old) old->updateBackgroundImage();
    if (chosen) {
        chosen->updateBackgroundImage();
        chosen->startProgressIndicator();
    }
    HXTOCTileModelEntry* entry = entryForTablePath(path);
    Ref<OBObject> link = entry ? Ref<OBObject>(entry->modelLink()) : nullptr;
    if (!link) return;
    Weak<HXFlowTOCViewController> weakSelf(this);
    // The move runs from the main queue after this callback has returned. The link is held
    // strongly so that it is still there, the controller weakly so that the queued block does not
    // keep it alive.
    obDispatchAsync(obDispatchGetMainQueue(), [weakSelf, link] {
        Ref<HXFlowTOCViewController> self = weakSelf.lock();
        if (!self) return;
        if (auto d = self->tocDelegate()) d->showPageForModelLink_animated(link.get(), true);
    });
}

void HXFlowTOCViewController::scrollViewDidEndDragging_willDecelerate(UXScrollView*, bool) {
    // The first drag after a selection lifts the suppression, and the last chosen row gets its
    // lasting tint back. Later drags find the flag cleared and do nothing.
    if (!mSuppressLastSelectedRow) return;
    mSuppressLastSelectedRow = false;
    redrawLastSelectedRow();
}

// True for the last chosen row while its tint is not suppressed. A tap or a new highlight sets the
// suppression, and the end of a drag clears it.
bool HXFlowTOCViewController::tableViewCellShouldStayHighlighted(HXFlowTOCTableViewCell* cell) {
    return cell && cell->indexPath() && mLastSelectedRow && cell->indexPath()->isEqual(mLastSelectedRow.get()) && !mSuppressLastSelectedRow;
}

// A theme uses one colour for a touched row and for the last chosen one. Without a theme the
// touched row gets the stronger blue, and it wins when both apply. Other rows are clear, or take
// the theme's background.
Ref<UXColor> HXFlowTOCViewController::tableViewCellBackgroundColor(HXFlowTOCTableViewCell* cell) {
    const bool highlighted = cell && cell->isHighlighted(), stays = tableViewCellShouldStayHighlighted(cell);
    if (VXTheme* t = theme()) return highlighted || stays ? t->cellHighlightBackColor() : t->contentBackgroundColor();
    if (highlighted) return UXColor::colorWithRed_green_blue_alpha(225.0 / 255, 237.0 / 255, 1, 1);
    if (stays) return UXColor::colorWithRed_green_blue_alpha(237.0 / 255, 244.0 / 255, 1, 1);
    return UXColor::clearColor();
}

void HXFlowTOCViewController::tableViewCell_hideSeparators(HXFlowTOCTableViewCell* cell, bool hide) {
    if (!cell || !mTOCTableView) return;
    GFEdgeInsets inset = mTOCTableView->separatorInset();
    // A left inset as wide as the cell pushes the separator line out of it. Passing false gives
    // the row the table's own inset again, which undoes an earlier hide.
    if (hide) inset.left = cell->bounds().size.width;
    cell->setSeparatorInset(inset);
}

void HXFlowTOCViewController::tableViewCellHighlightDidChange(HXFlowTOCTableViewCell* cell) {
    // Only the start of a highlight matters here; the row has already repainted its own background
    // in both cases.
    if (!cell || !cell->isHighlighted()) return;
    // Set before the last row repaints, as the repaint asks `tableViewCellShouldStayHighlighted`
    // and would otherwise keep the tint.
    mSuppressLastSelectedRow = true;
    HXFlowTOCTableViewCell* last = findVisibleCellInTable_forIndexPath(mTOCTableView.get(), mLastSelectedRow.get());
    if (last) last->updateBackgroundImage();
    VXTheme* t = theme();
    if (!t) return;
    // The last row gets its normal text colours back before the touched row is tinted. If the two
    // are the same cell, the tint comes second and stays.
    if (last) {
        last->ordinalLabel()->setTextColor(ordinalColor());
        last->pageNumberLabel()->setTextColor(pageNumberColor());
        last->rowLabel()->setTextColor(titleColor());
    }
    for (UXLabel* label : {cell->ordinalLabel(), cell->pageNumberLabel(), cell->rowLabel()}) label->setTextColor(t->tintColor());
}

// --- Header and chevrons -----------------------------------------------------------------------------------------

Ref<UXImage> HXFlowTOCViewController::p_circledButtonImageFromImage_radius(UXImage* image, double radius) {
    // Draws a chevron in a ring of the given radius into a square image. A radius of 12.5 gives a
    // canvas of 25 by 25.
    const GFFloat r = GFFloat(radius);
    // Written as a negation so that a NaN is refused along with zero and negative radii.
    if (!(r > 0)) return nullptr;
    UXGraphicsBeginImageContextWithOptions({2 * r, 2 * r}, false, screenScale());
    if (image) {
        Ref<UXImage> masked = image->imageMaskWithColor(UXColor::colorWithRed_green_blue_alpha(kChevronRed, kChevronGreen, kChevronBlue, 1).get());
        const GFSize s = masked ? masked->size() : GFSize{};
        // Centres the glyph at its own size: on the canvas of 25, a glyph of 11 by 7 starts at
        // 12.5 - 5.5 = 7 and 12.5 - 3.5 = 9.
        if (masked) masked->drawInRect({{r - s.width / 2, r - s.height / 2}, s});
    }
    if (GFContext* context = UXGraphicsGetCurrentContext()) {
        context->setStrokeColorRGBA(kChevronRed, kChevronGreen, kChevronBlue, 0.5);
        context->setLineWidth(1);
        // The ring is inset by half its line width, so the whole stroke stays inside the image.
        // With r 12.5 it runs from 0.5 to 24.5.
        context->addEllipseInRect({{0.5, 0.5}, {2 * r - 1, 2 * r - 1}});
        context->strokePath();
    }
    Ref<UXImage> result = UXGraphicsGetImageFromCurrentImageContext();
    // Has to match the begin call above, or later drawing would go into this context.
    UXGraphicsEndImageContext();
    return result;
}

Ref<RVPData> HXFlowTOCViewController::headerImageDataFromSource() const {
    HXTOCModel* model = tocModel();
    // The model's call takes a controller that is not const, though asking for the data changes
    // nothing in this method.
    return model ? model->bookTOCHeaderImageDataForTOC(const_cast<HXFlowTOCViewController*>(this)) : nullptr;
}

// Runs from `viewDidLoad` and again after each layout. Button and picture view are made once,
// while the frames follow the table's present width. Without header data the table gets no header.
void HXFlowTOCViewController::p_loadHeaderImageAndUpdateLayout() {
    if (!mHeaderImageData || !mTOCTableView) return;
    if (!mHeaderButton) {
        mHeaderButton = UXButton::buttonWithType(UXButtonTypeCustom);
        mHeaderButton->setAutoresizesSubviews(false);
        mHeaderButton->addTarget_action_forControlEvents(this, obSel("p_tapOnBackground"), UXControlEventTouchUpInside);
        mHeaderView = HXImageView::make();
        // Lets touches on the picture fall through to the button around it, which shows or hides
        // the toolbar.
        mHeaderView->setUserInteractionEnabled(false);
        mHeaderButton->addSubview(mHeaderView.get());
    }
    const GFFloat a = mTOCTableView->frame().size.width;
    // The wanted width is in pixels: a table of 768 points at scale 2 asks for 1536. The picture
    // is set again only when this changes, so repeated layouts at one width do not load it anew.
    const GFSize wanted{screenScale() * a, 0};
    if (wanted.width != mHeaderMaxSize.width || wanted.height != mHeaderMaxSize.height) {
        mHeaderMaxSize = wanted;
        mHeaderView->setImageData_maxSize_setLayerBounds(mHeaderImageData.get(), wanted, true);
    }
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat s = app ? app->statusBarFrame().size.height : 0;
    const GFSize picture = mHeaderView->bounds().size;
    // Keeps the picture's proportions at the table's width, rounded down: a picture of 1536 by 600
    // in a table 768 wide gets 300. A picture without width would divide by zero and gets the bar
    // height instead.
    const GFFloat h = picture.width > 0 ? GFFloat(std::floor(float(a * (picture.height / picture.width)))) : kNavigationBarHeight;
    mHeaderView->setFrame({{0, s}, {a, h}});
    mHeaderButton->setFrame({{0, s}, {a, s + h}});
    mTOCTableView->setTableHeaderView(mHeaderButton);
}

// The same tap shows a hidden toolbar and hides a shown one. Both the header and the button behind
// the table end up here.
void HXFlowTOCViewController::p_tapOnBackground() {
    auto d = tocDelegate();
    if (!d) return;
    if (d->isToolbarHidden())
        d->showToolbarAnimated(true);
    else
        d->hideToolbarAnimated(true);
}

// Recolours the view and the table from the theme, and does nothing without a theme or before the
// view is loaded. Rows take their colours while being laid out, so a reload is what recolours
// them.
void HXFlowTOCViewController::p_applyTheme() {
    VXTheme* t = theme();
    if (!t || !isViewLoaded()) return;
    Ref<UXColor> background = t->contentBackgroundColor();
    view()->setBackgroundColor(background);
    mTOCTableView->setBackgroundColor(background);
    if (UXView* footer = mTOCTableView->tableFooterView()) footer->setBackgroundColor(background);
    if (mHeaderButton) mHeaderButton->setBackgroundColor(background);
    mTOCTableView->setSeparatorColor(t->tableViewSeparatorColor());
    mTOCTableView->reloadData();
    setNeedsStatusBarAppearanceUpdate();
}

// --- Lifecycle ------------------------------------------------------------------------------------------------

GFFloat HXFlowTOCViewController::sectionSideInset() {
    // Half of what the table has beyond the legacy width, rounded up. An excess of 101 gives 51 on
    // either side; a table that is no wider gives 0.
    if (!configuration()->constrainTableWidthToLegacySlabetWidth() || !mTOCTableView) return 0;
    const GFFloat excess = mTOCTableView->frame().size.width - kLegacyTableWidth;
    return excess > 0 ? GFFloat(std::ceil(excess / 2)) : 0;
}

// The table has no per-section inset: its rows are inset by moving the table itself inside the view.
void HXFlowTOCViewController::applyTableInsets() {
    if (!mTOCTableView) return;
    const GFRect bounds = view()->bounds();
    // The full width has to come back first, because `sectionSideInset` measures the table's
    // current frame. Without this a second call would find the narrowed table, see no excess and
    // drop the inset.
    mTOCTableView->setFrame(bounds);
    const GFFloat b = sectionSideInset();
    if (b > 0) mTOCTableView->setFrame({{bounds.origin.x + b, bounds.origin.y}, {bounds.size.width - 2 * b, bounds.size.height}});
}

// The size is provisional: the mask set in `viewDidLoad` and each layout pass fit view and table
// to the window.
void HXFlowTOCViewController::impl_loadView() {
    Ref<UXView> root = HXTOCView::make({{0, 0}, {320, 480}});
    mTOCTableView = RVWTableView::makeWithFrame_style(root->bounds(), UXTableViewStylePlain);
    root->addSubview(mTOCTableView.get());
    setView(root.get());
}

void HXFlowTOCViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidLoad"));
    view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The recogniser is made here but not yet attached to a view; `p_setupPinchGesture` does that
    // when an intro is shown.
    if (!mPinchToShowTOCGestureRecognizer) {
        mPinchToShowTOCGestureRecognizer =
            HXPinchToShowTOCGestureRecognizer::makeWithTarget_action(this, obSel("p_handlePinchToShowTOCGestureRecognizer:"));
        mPinchToShowTOCGestureRecognizer->setDelegate(this);
    }
    // Without a table nothing below makes sense, so the fault is reported and the rest of the
    // set-up is skipped.
    if (!mTOCTableView) {
        OBAssertionHandler::reportFormat("-[HXFlowTOCViewController viewDidLoad]", kFile, __LINE__, "invalid nil value for '%s'", "mTOCTableView");
        return;
    }
    HXFlowTOCConfiguration* c = configuration();
    mTOCTableView->setDelegate(this);
    mTOCTableView->setDataSource(this);
    mTOCTableView->setIgnoresEventsOutsideCells(true);
    // This level is kept from 0 to 255, for example 201, and is divided here; the levels for
    // ordinals and page numbers already run from 0 to 1.
    mTOCTableView->setSeparatorColor(UXColor::colorWithWhite_alpha(GFFloat(c->separatorColorWhite() / 255), 1));
    applyTableInsets();
    Ref<UXView> footer = UXView::make({{0, 0}, {mTOCTableView->frame().size.width, 0}});
    footer->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    footer->setBackgroundColor(mTOCTableView->backgroundColor());
    mTOCTableView->setTableFooterView(footer);
    // The column maxima only grow in `p_updateMaxPageNumberWidth`, so a newly loaded view has to
    // start them at 0.
    mMaxPageNumberWidth = 0;
    mMaxOrdinalWidth = 0;
    initTOCSectionUIState();
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<HXFlowTOCViewController>());
    const double radius = c->discloseButtonRadius();
    // An open section shows the upward chevron and a closed one the downward chevron. Both images
    // must exist before rows are laid out, as the rows take them from these members.
    mCloseSectionImage = p_circledButtonImageFromImage_radius(
        UXImage::imageNamed_inBundle_compatibleWithTraitCollection("ib_chevron_toc_up", bundle, nullptr).get(), radius);
    mOpenSectionImage = p_circledButtonImageFromImage_radius(
        UXImage::imageNamed_inBundle_compatibleWithTraitCollection("ib_chevron_toc_down", bundle, nullptr).get(), radius);
    // Read once per loaded view; later layout passes reuse the data at other widths.
    mHeaderImageData = headerImageDataFromSource();
    p_loadHeaderImageAndUpdateLayout();
    mPreviewingContext = registerForPreviewingWithDelegate_sourceView(this, mTOCTableView.get());
    // Comes last because it colours the footer and the header button made above and then reloads
    // the rows.
    p_applyTheme();
}

void HXFlowTOCViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The window may have changed while this view was off screen, so the sizes are read afresh by
    // the next layout.
    invalidateConfiguration();
    // The background button is made on the first appearance only; later ones find it and stop
    // here.
    if (mBackgroundButton || !mTOCTableView) return;
    mBackgroundButton = UXButton::buttonWithType(UXButtonTypeCustom);
    mBackgroundButton->setFrame(view()->bounds());
    mBackgroundButton->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    mBackgroundButton->addTarget_action_forControlEvents(this, obSel("p_tapOnBackground"), UXControlEventTouchUpInside);
    // Lies below the table, so rows receive their touches first and the button gets those that the
    // table lets through.
    view()->insertSubview_belowSubview(mBackgroundButton.get(), mTOCTableView.get());
}

void HXFlowTOCViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (auto d = tocDelegate()) {
        // The delegate hears that the contents can be presented before it is asked to set up what
        // follows.
        d->tocIsReadyToPresent(this);
        d->setupDVCForTOCController(this);
    }
}

void HXFlowTOCViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Ends the spinner that `tableView_didSelectRowAtIndexPath` started, so the row shows its
    // button again when the view returns.
    if (HXFlowTOCTableViewCell* cell = findVisibleCellInTable_forIndexPath(mTOCTableView.get(), mLastSelectedRow.get()))
        cell->stopProgressIndicator();
}

// Brings the table in line with the current window. The column widths must be measured before the
// reload, because the rows use them, and the table's frame must be set before the header, which
// takes its width from it.
void HXFlowTOCViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidLayoutSubviews"));
    if (!mTOCTableView) return;
    HXFlowTOCConfiguration* c = configuration();
    mTOCTableView->setRowHeight(GFFloat(c->cellHeight()));
    p_updateMaxPageNumberWidth();
    // The separators start at the ordinal column and end at the disclosure button's margin, so
    // they follow the same two margins as the rows.
    mTOCTableView->setSeparatorInset({0, GFFloat(c->ordinalNumberLeftMargin()), 0, GFFloat(c->discloseButtonRightMargin())});
    applyTableInsets();
    p_loadHeaderImageAndUpdateLayout();
    mTOCTableView->reloadData();
}

void HXFlowTOCViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
    // Dropping the values does not move anything by itself. The layout asked for below leads to
    // `viewDidLayoutSubviews`, which reads the new ones and reloads the rows.
    invalidateConfiguration();
    if (isViewLoaded() && view()->superview()) setNeedsStatusBarAppearanceUpdate();
    if (isViewLoaded()) view()->setNeedsLayout();
}

void HXFlowTOCViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // The display class may depend on the traits, so both caches are dropped; the next layout or
    // row reads them again.
    invalidateConfiguration();
}

// The bar is hidden while the height is compact. Asking also passes the answer on to the status
// bar's owner, so its background goes with the bar; the question thus has an effect and is not a
// plain getter.
bool HXFlowTOCViewController::impl_prefersStatusBarHidden() {
    Ref<UXTraitCollection> traits = traitCollection();
    const bool hidden = traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    if (auto* owner = dynamic_cast<HXStatusBarOwner*>(statusBarOwner())) owner->setStatusBarBackgroundHidden(hidden);
    return hidden;
}

UXStatusBarStyle HXFlowTOCViewController::impl_preferredStatusBarStyle() {
    if (VXTheme* t = theme()) return UXStatusBarStyle(t->statusBarStyle());
    return obSendSuper<UXStatusBarStyle>(this, obClassOf<HXTOCViewController>(), OB_SEL("preferredStatusBarStyle"));
}

// Answers for messages that only make sense in other kinds of contents view; `obRegister` routes
// them here with the selector's name.
void HXFlowTOCViewController::impl_notSupported(const char* method) { HX_FLOW_TOC_REPORT(method, "Not supported in flow TOC"); }

// --- Previewing -------------------------------------------------------------------------------------------------

Ref<UXViewController> HXFlowTOCViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    // Offers a preview for touches in the table alone. No row, no entry, no link or no controller
    // from the delegate all give null, and then there is no preview.
    if (!context || context->sourceView() != mTOCTableView.get()) return nullptr;
    Ref<OBIndexPath> path = mTOCTableView->indexPathForRowAtPoint(location);
    UXTableViewCell* cell = path ? mTOCTableView->cellForRowAtIndexPath(path.get()) : nullptr;
    HXTOCTileModelEntry* entry = entryForTablePath(path.get());
    if (!cell || !entry || !entry->modelLink()) return nullptr;
    context->setSourceRect(cell->frame());
    auto d = tocDelegate();
    Ref<UXViewController> preview = d ? d->previewViewControllerForTOC_modelLink(this, entry->modelLink().get()) : nullptr;
    // The link travels with the preview controller, so the commit does not have to find the row
    // again, which may have moved or closed by then.
    if (preview) obSetAssociatedObject(preview.get(), &kPreviewLinkKey, OBValue(Ref<OBObject>(entry->modelLink())));
    return preview;
}

// Opens the entry that was previewed, without animation. A controller that carries no link is left
// alone.
void HXFlowTOCViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    if (!controller) return;
    Ref<OBObject> link = obGetAssociatedObject(controller, &kPreviewLinkKey).object();
    if (!link) return;
    if (auto d = tocDelegate()) d->showPageForModelLink_animated(link.get(), false);
}

// --- The intro over the table ---------------------------------------------------------------------------------
// The book's intro media over the table until the reader pinches it away or the intro asks to move on, and the
// split transition from it to the table. The intro is reached by name.

namespace {

// The slide of the split part of the transition.
constexpr float kIntroSlideDuration = 0.35f;

// Like the report macro above, but the caller brings its own format and arguments.
#define HX_INTRO_REPORT(method, ...) OBAssertionHandler::reportFormat(method, kFile, __LINE__, __VA_ARGS__)

// The intro is known only as an object that may answer certain selectors, so each use asks first.
// A null intro answers nothing.
bool introAnswers(OBObject* intro, const char* selector) { return intro && obRespondsToSelector(intro, obSel(selector)); }

void tellIntro(OBObject* intro, const char* selector) {
    if (introAnswers(intro, selector)) obSend<void>(intro, obSel(selector));
}

// An intro that does not know the question counts as a no.
bool askIntro(OBObject* intro, const char* selector) {
    return introAnswers(intro, selector) && obSend<bool>(intro, obSel(selector));
}

OBObject* introDelegate(OBObject* intro) {
    return introAnswers(intro, "delegate") ? obSend<OBObject*>(intro, obSel("delegate")) : nullptr;
}

void setIntroDelegate(OBObject* intro, OBObject* delegate) {
    if (introAnswers(intro, "setDelegate:")) obSend<void>(intro, obSel("setDelegate:"), delegate);
}

}  // namespace

// The pointer is not retained. It stays valid while the parent view holds the transition view, so
// callers use it at once and do not store it.
HXTOCSplitTransitionView* HXFlowTOCViewController::transitionView() const { return mTransitionView.lock().get(); }

// Swaps the intro and the delegate link that goes with it. The old intro loses its delegate only
// if that is still this controller, so one that another owner has taken over is not cut off.
void HXFlowTOCViewController::setIntroMediaViewController(UXViewController* media) {
    if (media == mIntroMediaViewController.get()) return;
    Ref<UXViewController> old = std::move(mIntroMediaViewController);
    if (old && introDelegate(old.get()) == this) setIntroDelegate(old.get(), nullptr);
    mIntroMediaViewController = Ref<UXViewController>(media);
    if (media) setIntroDelegate(media, this);
}

// Puts the intro over the table, or lets go of the held one when asked to show none. With `show`
// false the intro is not taken over; only the status bar is refreshed.
void HXFlowTOCViewController::impl_setIntroMediaViewController_showIt(UXViewController* media, bool show) {
    if (show && media) {
        UXView* host = view();
        setIntroMediaViewController(media);
        setForceStatusBarVisible(false);
        UXView* intro = media->view();
        intro->setFrame(host->bounds());
        intro->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        host->addSubview(intro);
        // Needs the intro in place already, because the view for the pinch may be the intro's own
        // movie view.
        p_setupPinchGesture();
        mForceTransitionCompletion = false;
    } else if (show) {
        // Showing no intro lets go of the one held.
        relinquishIntroMediaViewController();
    }
    setNeedsStatusBarAppearanceUpdate();
}

void HXFlowTOCViewController::impl_relinquishIntroMediaViewController() {
    // The pinch goes first, while the intro can still be asked which view carries it.
    if (mIntroMediaViewController) p_teardownPinchGesture();
    setIntroMediaViewController(nullptr);
}

// A movie may have a gesture view of its own that takes the touches; the pinch then belongs there.
// Otherwise it goes on this controller's view, and there is none before that is loaded.
UXView* HXFlowTOCViewController::p_pinchTargetView() {
    OBObject* intro = mIntroMediaViewController.get();
    if (askIntro(intro, "isMovie") && introAnswers(intro, "movieGestureView"))
        return obSend<UXView*>(intro, obSel("movieGestureView"));
    return isViewLoaded() ? view() : nullptr;
}

void HXFlowTOCViewController::p_setupPinchGesture() {
    UXView* target = p_pinchTargetView();
    if (!target) {
        HX_INTRO_REPORT("-[HXFlowTOCViewController p_setupPinchGesture]", "invalid nil value for '%s'", "targetView");
        return;
    }
    if (mPinchToShowTOCGestureRecognizer) target->addGestureRecognizer(mPinchToShowTOCGestureRecognizer.get());
}

void HXFlowTOCViewController::p_teardownPinchGesture() {
    if (!mPinchToShowTOCGestureRecognizer) return;
    if (UXView* target = p_pinchTargetView()) target->removeGestureRecognizer(mPinchToShowTOCGestureRecognizer.get());
    // Wherever it ended up (the intro may have changed its gesture view), it leaves it.
    if (UXView* on = mPinchToShowTOCGestureRecognizer->view()) on->removeGestureRecognizer(mPinchToShowTOCGestureRecognizer.get());
}

// The intro itself asks to move on. The flag makes a pinch that is under way end in the table
// whatever its direction; with no transition running, a full one is started here.
void HXFlowTOCViewController::impl_introMediaControllerShouldAdvancePast(UXViewController*) {
    mForceTransitionCompletion = true;
    tellIntro(mIntroMediaViewController.get(), "prepareControlsForTOC");
    // Just one transition runs at a time; the one in progress will read the flag when it ends.
    if (transitionView()) return;
    HXTOCSplitTransitionView* split = p_setupTransitionView();
    if (!split) {
        HX_INTRO_REPORT("-[HXFlowTOCViewController introMediaControllerShouldAdvancePast:]", "invalid nil value for '%s'",
                        "mTransitionView");
        return;
    }
    split->beginTransition();
}

// Builds the view that animates from the intro to the table and puts it over both. It gives null
// after a report when a transition exists already, the view is not loaded, or there is no parent
// view or intro. The caller then starts it, either by itself or under a pinch.
HXTOCSplitTransitionView* HXFlowTOCViewController::p_setupTransitionView() {
    constexpr const char* method = "-[HXFlowTOCViewController p_setupTransitionView]";
    if (transitionView()) {
        HX_INTRO_REPORT(method, "expected nil value for '%s'", "mTransitionView");
        return nullptr;
    }
    if (!isViewLoaded()) {
        HX_INTRO_REPORT(method, "%s", "HXFlowTOCViewController view is not loaded");
        return nullptr;
    }
    UXView* host = view();
    UXView* parent = host->superview();
    UXViewController* intro = mIntroMediaViewController.get();
    if (!parent || !intro) {
        // Nothing would hold the transition or show it.
        HX_INTRO_REPORT(method, "invalid nil value for '%s'", parent ? "mIntroMediaViewController" : "superview");
        return nullptr;
    }
    Ref<HXTOCSplitTransitionView> split = HXTOCSplitTransitionView::make(host->bounds());
    split->setDelegate(this);
    split->setFromViewController(intro);
    split->setKeepScaleAnimationView(true);
    // The transition animates still pictures of the intro and of the table, taken here as they
    // look now.
    split->setScaleAnimationView(intro->view()->snapshotViewAfterScreenUpdates(false).get());
    split->setKeepSplitAnimationView(true);
    split->setSplitAnimationView(mTOCTableView ? mTOCTableView->snapshotViewAfterScreenUpdates(false).get() : nullptr);
    split->setToViewController(this);
    split->setReverse(true);
    // The slide is a share of the whole transition, and 0.35 seconds is the length wanted for it.
    // With a share of 0.5 the whole takes 0.7 seconds.
    split->setAnimationDuration(double(kIntroSlideDuration / float(split->slideAnimationScalar())));
    // The parent view becomes the owner of the transition view. It must be inserted before this
    // method ends, or the returned pointer and the weak member would refer to nothing.
    parent->insertSubview_aboveSubview(split.get(), host);
    mTransitionView = Weak<HXTOCSplitTransitionView>(split.get());
    return split.get();
}

// Lets the fingers drive the transition: it is set up when the pinch begins, follows the scale
// while it changes and is finished or taken back at the end. If the set-up fails, there is no
// transition view and the later states do nothing.
void HXFlowTOCViewController::p_handlePinchToShowTOCGestureRecognizer(UXGestureRecognizer* recognizer) {
    auto* pinch = dynamic_cast<UXPinchGestureRecognizer*>(recognizer);
    if (!pinch) return;
    switch (pinch->state()) {
    case UXGestureRecognizerStateBegan:
        if (HXTOCSplitTransitionView* split = p_setupTransitionView()) {
            split->beginInteractiveTransition();
            split->setScale(pinch->scale());
        }
        break;
    case UXGestureRecognizerStateChanged:
        if (HXTOCSplitTransitionView* split = transitionView()) split->setScale(pinch->scale());
        break;
    case UXGestureRecognizerStateEnded:
        if (HXTOCSplitTransitionView* split = transitionView()) {
            // Fingers closing (or standing still) carry on into the table; opening again brings the intro back.
            if (mForceTransitionCompletion || pinch->velocity() <= 0)
                split->finishInteractiveTransition();
            else
                split->reverseInteractiveTransition();
        }
        break;
    case UXGestureRecognizerStateCancelled:
        if (HXTOCSplitTransitionView* split = transitionView()) {
            // A cancelled pinch goes back to the intro whatever its speed, unless the intro has
            // already asked to move on.
            if (mForceTransitionCompletion)
                split->finishInteractiveTransition();
            else
                split->reverseInteractiveTransition();
        }
        break;
    default:
        break;
    }
}

bool HXFlowTOCViewController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // The pinch has something to reveal only while an intro is held. Other recognisers that ask
    // here are allowed.
    if (recognizer == mPinchToShowTOCGestureRecognizer.get()) return bool(mIntroMediaViewController);
    return true;
}

// Guards the transition callbacks: a message from a view that is not the current transition is
// reported and ignored, so a late one cannot end a newer transition.
bool HXFlowTOCViewController::p_isCurrentTransition(HXTransitionView* view, const char* method) {
    if (view && view == transitionView()) return true;
    HX_INTRO_REPORT(method, "%s", "unexpected transition view");
    return false;
}

void HXFlowTOCViewController::transitionWillBegin(HXTransitionView* view) {
    p_isCurrentTransition(view, "-[HXFlowTOCViewController transitionWillBegin:]");
}

void HXFlowTOCViewController::transitionWillFinish(HXTransitionView* view) {
    if (!p_isCurrentTransition(view, "-[HXFlowTOCViewController transitionWillFinish:]")) return;
    // After a reversed transition the intro stays on screen, so the status bar is forced visible
    // only on the way into the table.
    if (transitionView()->wasReversed()) return;
    setForceStatusBarVisible(true);
    setNeedsStatusBarAppearanceUpdate();
}

void HXFlowTOCViewController::transitionDidFinish(HXTransitionView* view) {
    if (!p_isCurrentTransition(view, "-[HXFlowTOCViewController transitionDidFinish:]")) return;
    // Read before the member is cleared, since `transitionView()` gives null afterwards. Clearing
    // it first also allows a new transition after a reversed one.
    const bool reversed = transitionView()->wasReversed();
    mTransitionView = Weak<HXTOCSplitTransitionView>();
    if (reversed) return;
    // The delegate's callbacks below may let go of this controller or of its intro. These two
    // references keep both alive until the clean-up is done.
    Ref<HXFlowTOCViewController> keep(this);
    Ref<UXViewController> intro = mIntroMediaViewController;
    if (auto d = tocDelegate()) {
        d->TOCViewControllerDidShowChapter(this);
        d->didTransitionFromViewController_toTOCViewController(intro.get(), this);
    }
    if (!intro) return;
    // A playing intro is paused before its controls and its movie are prepared for the table of
    // contents.
    if (askIntro(intro.get(), "isPlaying")) tellIntro(intro.get(), "pause");
    tellIntro(intro.get(), "prepareControlsForTOC");
    tellIntro(intro.get(), "prepareMovieForTOC");
    // Asking for the view only if it is loaded avoids creating one just to remove it.
    if (UXView* shown = intro->viewIfLoaded()) shown->removeFromSuperview();
    // The pinch leaves with the intro rather than staying on a view that has none.
    relinquishIntroMediaViewController();
}

// Draws the table of contents without the intro that may cover it, at one pixel per point. The
// intro's layer is moved far outside the picture for the drawing and put back afterwards.
Ref<UXImage> HXFlowTOCViewController::rasterizedImage() {
    UXView* host = view();
    const GFSize size = host->bounds().size;
    // A view under one point in either direction gives no image; the negated test also catches a
    // NaN.
    if (!(size.width >= 1 && size.height >= 1)) return nullptr;
    UXLayer* introLayer = nullptr;
    if (UXViewController* intro = mIntroMediaViewController.get(); intro && intro->isViewLoaded())
        introLayer = intro->view()->layer();
    UXTransaction::begin();
    // Without this the layer's move away and back could be animated and seen on screen.
    UXTransaction::setDisableActions(true);
    if (introLayer) introLayer->setTransform(UXTransform3DMakeTranslation(10000, 10000, 0));
    UXGraphicsBeginImageContextWithOptions(size, false, 1);
    if (GFContext* context = UXGraphicsGetCurrentContext()) host->layer()->renderInContext(context);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    if (introLayer) introLayer->setTransform(UXTransform3DIdentity);
    UXTransaction::commit();
    return image;
}

// Ties the selectors to the methods. Buttons, the pinch, the cells and the intro reach this
// controller through these strings, so renaming one here breaks its callers without an error from
// the compiler.
void HXFlowTOCViewController::obRegister(OBRegistry& r) {
    using C = HXFlowTOCViewController;
    r.def<C, HXTOCViewController>("HXFlowTOCViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("HXFlowTOCTableViewCellDelegate")
        .adopts("HXReflowablePaginationControllerObserver")
        .ivar("mHeaderView", &C::mHeaderView)
        .ivar("mTOCTableView", &C::mTOCTableView)
        .ivar("mHeaderImageData", &C::mHeaderImageData)
        .ivar("mLastSelectedRow", &C::mLastSelectedRow)
        .ivar("mSuppressLastSelectedRow", &C::mSuppressLastSelectedRow)
        .ivar("mMaxPageNumberWidth", &C::mMaxPageNumberWidth)
        .ivar("mMaxOrdinalWidth", &C::mMaxOrdinalWidth)
        .ivar("hasPaginatedData", &C::mHasPaginatedData)
        .ivar("mBackgroundButton", &C::mBackgroundButton)
        .ivar("mCloseSectionImage", &C::mCloseSectionImage)
        .ivar("mOpenSectionImage", &C::mOpenSectionImage)
        .ivar("headerImageViews", &C::mHeaderButton)
        .ivar("previewingContext", &C::mPreviewingContext)
        .ivar("headerMaxSize", &C::mHeaderMaxSize)
        .property("zipPackage", &C::zipPackage, &C::setZipPackage)
        .property("hasPaginatedData", &C::hasPaginatedData, &C::setHasPaginatedData)
        .property("reflowablePaginationController", &C::reflowablePaginationController, &C::setReflowablePaginationController)
        .exposed("configuration", &C::configuration)
        .exposed("backgroundButton", &C::backgroundButton)
        .exposed("headerImageViews", &C::headerImageViews)
        .exposed("scrollToRowForChapterIndex:lessonIndex:", &C::scrollToRowForChapterIndex_lessonIndex)
        .exposed("bottomSeparatorYPositionForChapterIndex:lessonIndex:", &C::bottomSeparatorYPositionForChapterIndex_lessonIndex)
        .exposed("initTOCSectionUIState", &C::initTOCSectionUIState)
        .exposed("isSectionOpen:", &C::isSectionOpen)
        .exposed("subItemsForSection:", &C::subItemsForSection)
        .exposed("setSectionOpenInUIState:forSection:", &C::setSectionOpenInUIState_forSection)
        .exposed("numberOfRowsInSection:", &C::numberOfRowsInSection)
        .exposed("numberOfSubentriesForIndex:inModel:", &C::numberOfSubentriesForIndex_inModel)
        .exposed("makeSectionOpen:withSender:", &C::makeSectionOpen_withSender)
        .exposed("makeSectionClosed:withSender:", &C::makeSectionClosed_withSender)
        .dispatched("accessoryTapped:", &C::impl_accessoryTapped)
        .exposed("p_indexPathForChapterIndex:lessonIndex:", &C::p_indexPathForChapterIndex_lessonIndex)
        .exposed("p_updateMaxPageNumberWidth", &C::p_updateMaxPageNumberWidth)
        .exposed("p_displayPageNumberForTileEntry:", &C::p_displayPageNumberForTileEntry)
        .exposed("p_maxAbsolutePageNumberForNodeAtTileEntry:", &C::p_maxAbsolutePageNumberForNodeAtTileEntry)
        .exposed("frameForOrdinalAtIndentLevel:", &C::frameForOrdinalAtIndentLevel)
        .exposed("labelFontForRow:", &C::labelFontForRow)
        .exposed("p_circledButtonImageFromImage:radius:", &C::p_circledButtonImageFromImage_radius)
        .exposed("p_loadHeaderImageAndUpdateLayout", &C::p_loadHeaderImageAndUpdateLayout)
        .exposed("p_tapOnBackground", &C::p_tapOnBackground)
        .exposed("p_applyTheme", &C::p_applyTheme)
        .exposed("findVisibleCellInTable:forIndexPath:", &C::findVisibleCellInTable_forIndexPath)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("scrollViewDidEndDragging:willDecelerate:", &C::scrollViewDidEndDragging_willDecelerate)
        .exposed("tableViewCellHighlightDidChange:", &C::tableViewCellHighlightDidChange)
        .exposed("tableViewCellShouldStayHighlighted:", &C::tableViewCellShouldStayHighlighted)
        .exposed("tableViewCell:hideSeparators:", &C::tableViewCell_hideSeparators)
        .exposed("tableViewCellBackgroundColor:", &C::tableViewCellBackgroundColor)
        .exposed("paginationController:paginationCompleteStateChangedTo:", &C::paginationController_paginationCompleteStateChangedTo)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .ivar("mIntroMediaViewController", &C::mIntroMediaViewController)
        .ivar("mPinchToShowTOCGestureRecognizer", &C::mPinchToShowTOCGestureRecognizer)
        .ivar("mForceTransitionCompletion", &C::mForceTransitionCompletion)
        .adopts("HXTransitionViewDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .dispatched("introMediaViewController", &C::impl_introMediaViewController)
        .exposed("setIntroMediaViewController:", &C::setIntroMediaViewController)
        .dispatched("takeIntroMediaViewController:", &C::setIntroMediaViewController)
        .dispatched("setIntroMediaViewController:showIt:", &C::impl_setIntroMediaViewController_showIt)
        .dispatched("relinquishIntroMediaViewController", &C::impl_relinquishIntroMediaViewController)
        .dispatched("introMediaControllerIsActive", &C::impl_introMediaControllerIsActive)
        .dispatched("introMediaControllerIsOffscreen", &C::impl_introMediaControllerIsOffscreen)
        .dispatched("introMediaControllerShouldAdvancePast:", &C::impl_introMediaControllerShouldAdvancePast)
        .function("introMediaControllerMoviePlayerWillShowControls", +[](OBObject*, OBSel) {})
        .function("introMediaControllerMoviePlayerWillHideControls", +[](OBObject*, OBSel) {})
        .function("closeButtonIsNeeded", +[](OBObject*, OBSel) { return true; })
        .exposed("rasterizedImage", &C::rasterizedImage)
        .exposed("p_handlePinchToShowTOCGestureRecognizer:", &C::p_handlePinchToShowTOCGestureRecognizer)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("transitionWillBegin:", &C::transitionWillBegin)
        .exposed("transitionWillFinish:", &C::transitionWillFinish)
        .exposed("transitionDidFinish:", &C::transitionDidFinish)
        .function("animatesPageDuringTransition", +[](OBObject*, OBSel) { return false; })
        .function("willTransitionFromChapterIndex:", +[](OBObject* self, OBSel, uint64_t) {
            // These messages belong to contents views that have canvases and page thumbnails. They
            // are registered so that a sender gets a report instead of an unknown selector.
            static_cast<C*>(self)->impl_notSupported("-[HXFlowTOCViewController willTransitionFromChapterIndex:]");
        })
        .function("didTransitionFromCanvas", +[](OBObject* self, OBSel) {
            static_cast<C*>(self)->impl_notSupported("-[HXFlowTOCViewController didTransitionFromCanvas]");
        })
        .function("rectForPageThumbnailAtIndex:chapterIndex:inLayer:", +[](OBObject* self, OBSel, uint64_t, uint64_t, UXLayer*) {
            static_cast<C*>(self)->impl_notSupported("-[HXFlowTOCViewController rectForPageThumbnailAtIndex:chapterIndex:inLayer:]");
            // A result is still due after the report, and an empty rectangle is given.
            return GFRectZero;
        });
}
