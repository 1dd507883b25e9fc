/*
 * Fills the chapter list from the manifest's current item and works out which row is playing and
 * which holds the last stop. The chapters are not cached: the row count, the cells and the search
 * for the marker each read them anew through timeChapters(). An update from the now-playing screen
 * stores the playing row, the marker's row and the rate, then reloads; the cells take all three
 * from there. Choices and the marker's image go through a weakly held delegate.
 */
#include "DXAudiobookTOCViewController.h"

#include "DXAudiobookTOCTableViewCell.h"

#include "app/mediacore/base/OBDate+VXAdditions.h"
#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/media/VXMediaItem.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaTime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(DXAudiobookTOCViewController);

namespace {
// Start included, end excluded, compared exactly whatever the time scales.
__extension__ using Wide = __int128;
// Compares by cross-multiplying instead of dividing, so nothing is rounded; this needs positive
// time scales. The 128 bits matter: 3000 s at a scale of 10^9 is 3×10^12, and times another scale
// of 10^9 it is 3×10^21, far past a 64-bit integer.
bool rangeContains(const OBMediaTimeRange& range, const OBMediaTime& t) {
    if (!range.start.isNumeric() || !range.duration.isNumeric() || !t.isNumeric()) return false;
    const Wide ts = range.start.timescale, td = range.duration.timescale, tt = t.timescale;
    if (Wide(t.value) * ts < Wide(range.start.value) * tt) return false;
    // This is t < start + duration with each side multiplied by all three scales. For start 600/1,
    // duration 600/1 and t = 600.1 s at 10^9, it compares 600.1×10^9 with 1200×10^9, so t is
    // inside.
    return Wide(t.value) * ts * td < (Wide(range.start.value) * td + Wide(range.duration.value) * ts) * tt;
}

// Null for an empty reference or an object of another class; the callers skip such an entry.
VXMediaChapter* chapterOf(const Ref<OBObject>& object) { return dynamic_cast<VXMediaChapter*>(object.get()); }
}  // namespace

Ref<DXAudiobookTOCViewController> DXAudiobookTOCViewController::make() {
    return makeController<DXAudiobookTOCViewController>();
}

void DXAudiobookTOCViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<DXAudiobookTableViewController>(), OB_SEL("viewDidLoad"));
    // The cell class has to be registered under this identifier before the table asks for a row,
    // since the dequeue below relies on it to make cells.
    if (UXTableView* table = tableView())
        table->registerClass_forCellReuseIdentifier(obClassOf<DXAudiobookTOCTableViewCell>(),
                                                    std::string(DXAudiobookTOCCellIdentifier));
}

// Does nothing before the view is loaded; values set by then are read when the table first asks
// for its rows.
void DXAudiobookTOCViewController::reloadIfLoaded() {
    if (isViewLoaded())
        if (UXTableView* table = tableView()) table->reloadData();
}

void DXAudiobookTOCViewController::setPlayerManifest(VXPlayerManifest* manifest) {
    // Compared by identity: setting the same manifest again keeps the rate and does not reload,
    // while another manifest object with the same book does both.
    if (manifest == _playerManifest.get()) return;
    _playerManifest = Ref<VXPlayerManifest>(manifest);
    _playbackRate = 1.0;
    reloadIfLoaded();
}

// Empty without a manifest, without a current item or when that item is not a VXMediaItem, so the
// list then has no rows.
std::vector<Ref<OBObject>> DXAudiobookTOCViewController::timeChapters() const {
    if (!_playerManifest) return {};
    Ref<OBObject> item = _playerManifest->currentItem();
    auto* media = dynamic_cast<VXMediaItem*>(item.get());
    return media ? media->timeChapters() : std::vector<Ref<OBObject>>{};
}

void DXAudiobookTOCViewController::updateWithCurrentChapter_lastStoppedTime_playbackRate(int64_t row,
                                                                                        double lastStoppedTime,
                                                                                        double rate) {
    _currentChapterIndex = row;
    // Cleared before the search, so a stop that lies in no chapter leaves no marker.
    _lastPlayedChapterIndex = -1;
    // A NaN rate fails the comparison too and becomes 1, which keeps the division in
    // configureCell_atIndexPath valid.
    _playbackRate = rate > 0 ? rate : 1.0;
    // With chapters at 0–600 and 600–1200 s, a stop at 599.6 probes 600.1 and marks the second;
    // one at 599.4 probes 599.9 and marks the first.
    const OBMediaTime probe = OBMediaTime::makeWithSeconds(lastStoppedTime + 0.5, 1000000000);
    const std::vector<Ref<OBObject>> chapters = timeChapters();
    for (size_t i = 0; i < chapters.size(); ++i) {
        VXMediaChapter* chapter = chapterOf(chapters[i]);
        // The range used here places the chapter within the whole item, as the stop time does; the
        // row's length comes from assetTimeRange instead. The first match wins.
        if (chapter && rangeContains(chapter->mediaTimeRange(), probe)) {
            _lastPlayedChapterIndex = int64_t(i);
            break;
        }
    }
    reloadIfLoaded();
}

int64_t DXAudiobookTOCViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t) {
    return int64_t(timeChapters().size());
}

Ref<UXTableViewCell> DXAudiobookTOCViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // The selector is registered to the impl_ method, not to this override. Registering this one
    // under it would make the call send to itself without end.
    return obSend<Ref<UXTableViewCell>>(this, OB_SEL("tableView:cellForRowAtIndexPath:"), table, indexPath);
}

Ref<UXTableViewCell> DXAudiobookTOCViewController::impl_tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier_forIndexPath(std::string(DXAudiobookTOCCellIdentifier), indexPath);
    configureCell_atIndexPath(dynamic_cast<DXAudiobookTOCTableViewCell*>(cell.get()), indexPath);
    return cell;
}

void DXAudiobookTOCViewController::configureCell_atIndexPath(DXAudiobookTOCTableViewCell* cell, OBIndexPath* indexPath) {
    const std::vector<Ref<OBObject>> chapters = timeChapters();
    // The chapters were read anew, so the path may be past their end by now; the cell is then left
    // as it is.
    if (!cell || !indexPath || indexPath->row() < 0 || size_t(indexPath->row()) >= chapters.size()) return;
    VXMediaChapter* chapter = chapterOf(chapters[size_t(indexPath->row())]);
    if (!chapter) return;
    const int64_t row = indexPath->row();
    UXLabel* title = cell->chapterTitleLabel();
    UXLabel* time = cell->chapterTimeLabel();
    // Cells are reused, so the texts, colours and the icon's hidden flag are set for both
    // outcomes, or a row would keep those of the one before.
    if (title) {
        const std::string custom = chapter->customTitle();
        title->setText(custom.empty() ? chapter->title() : custom);
        title->setTextColor(row == _currentChapterIndex ? cell->tintColor() : (theme() ? theme()->contentTextColor() : nullptr));
        title->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    }
    if (time) {
        const double length = chapter->assetTimeRange().duration.seconds();
        // A chapter of 600 s at rate 1.5 shows 400 s, "6:40". A length that is not finite shows as
        // 0.
        time->setText(stringWithDuration(std::isfinite(length) ? length / _playbackRate : 0));
        if (UXApplication* app = UXApplication::sharedApplication())
            if (app->userInterfaceLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft)
                time->setTextAlignment(UXTextAlignmentLeft);
    }
    cell->setBackgroundColor(UXColor::clearColor());
    if (UXImageView* icon = cell->bookmarkIcon()) {
        icon->setImage(_markerImageForViewSize(icon->bounds().size));
        icon->setHidden(row != _lastPlayedChapterIndex);
    }
}

Ref<UXImage> DXAudiobookTOCViewController::_markerImageForViewSize(GFSize) {
    // The image is a required message, so it is called without asking first; without a delegate
    // the icon has no image.
    auto delegate = _delegate.lock();
    return delegate ? delegate->markerImageForTocViewController(this) : nullptr;
}

void DXAudiobookTOCViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    static const OBSel selected = obSel("tocViewController:didSelectChapter:");
    // The C++ interface has an empty default for this method, so a call would always compile and
    // run; the lookup by name is what decides whether the delegate wants the choice.
    if (!indexPath || !_delegate.respondsToSelector(selected)) return;
    if (auto delegate = _delegate.lock()) delegate->tocViewController_didSelectChapter(this, indexPath->row());
}

void DXAudiobookTOCViewController::done(OBObject*) { dismissFromPresenter(); }

void DXAudiobookTOCViewController::obRegister(OBRegistry& r) {
    using C = DXAudiobookTOCViewController;
    // The optional entry matches the check made before a choice is sent; the required one is
    // called without such a check.
    r.protocol("DXAudiobookTOCViewControllerDelegate")
        .required<Ref<UXImage>(OBObject*)>("markerImageForTocViewController:")
        .optional<void(OBObject*, int64_t)>("tocViewController:didSelectChapter:");
    r.def<C, DXAudiobookTableViewController>("DXAudiobookTOCViewController")
        .ivar("_playerManifest", &C::_playerManifest)
        .ivar("_currentChapterIndex", &C::_currentChapterIndex)
        .ivar("_lastPlayedChapterIndex", &C::_lastPlayedChapterIndex)
        .ivar("_playbackRate", &C::_playbackRate)
        .property("playerManifest", &C::playerManifest, &C::setPlayerManifest)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("currentChapterIndex", &C::currentChapterIndex, &C::setCurrentChapterIndex)
        .property("lastPlayedChapterIndex", &C::lastPlayedChapterIndex, &C::setLastPlayedChapterIndex)
        .property("playbackRate", &C::playbackRate, &C::setPlaybackRate)
        .exposed("updateWithCurrentChapter:lastStoppedTime:playbackRate:",
                 &C::updateWithCurrentChapter_lastStoppedTime_playbackRate)
        .exposed("configureCell:atIndexPath:", &C::configureCell_atIndexPath)
        .exposed("done:", &C::done)
        .exposed("_markerImageForViewSize:", &C::_markerImageForViewSize)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .dispatched("tableView:cellForRowAtIndexPath:", &C::impl_tableView_cellForRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad);
}
