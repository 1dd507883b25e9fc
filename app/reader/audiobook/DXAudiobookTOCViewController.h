#pragma once
// The book's chapter list: one row per chapter of the manifest's current item
// with its title and its length at the playing rate, the playing chapter in
// the tint colour and a marker at the chapter where the listener last
// stopped. Choosing a row tells the delegate (the now-playing screen), which
// goes there and dismisses the list. Main thread only.

#include "DXAudiobookTOCViewControllerDelegate.h"
#include "DXAudiobookTableViewController.h"

#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/core/OBWeakDelegate.h"

#include <string_view>

class DXAudiobookTOCTableViewCell;
class VXMediaChapter;

inline constexpr std::string_view DXAudiobookTOCCellIdentifier = "TOCCell";

class DXAudiobookTOCViewController : public DXAudiobookTableViewController {
public:
    static Ref<DXAudiobookTOCViewController> make();
    DXAudiobookTOCViewController() = default;

    VXPlayerManifest* playerManifest() const noexcept { return _playerManifest.get(); }
    // A new manifest shows lengths at the normal rate until the next update.
    void setPlayerManifest(VXPlayerManifest* manifest);
    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    int64_t currentChapterIndex() const noexcept { return _currentChapterIndex; }
    void setCurrentChapterIndex(int64_t row) { _currentChapterIndex = row; }
    // −1 for none.
    int64_t lastPlayedChapterIndex() const noexcept { return _lastPlayedChapterIndex; }
    void setLastPlayedChapterIndex(int64_t row) { _lastPlayedChapterIndex = row; }
    double playbackRate() const noexcept { return _playbackRate; }
    void setPlaybackRate(double rate) { _playbackRate = rate; }

    // The playing row, the marker at the chapter holding the last stop (0.5 s on, so a stop just
    // before a chapter's start marks that chapter) and the rate (1 when not above 0).
    void updateWithCurrentChapter_lastStoppedTime_playbackRate(int64_t row, double lastStoppedTime, double rate);
    void configureCell_atIndexPath(DXAudiobookTOCTableViewCell* cell, OBIndexPath* indexPath);
    // The done button: the presenter of the list's navigation controller dismisses it.
    void done(OBObject* sender);

    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    // Sent through the runtime, where a category may add to the row.
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    Ref<UXTableViewCell> impl_tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath);
    std::vector<Ref<OBObject>> timeChapters() const;
    Ref<UXImage> _markerImageForViewSize(GFSize size);
    void reloadIfLoaded();

    Ref<VXPlayerManifest> _playerManifest;
    OBWeakDelegate<DXAudiobookTOCViewControllerDelegate> _delegate;
    int64_t _currentChapterIndex = 0;
    int64_t _lastPlayedChapterIndex = -1;
    double _playbackRate = 1.0;
};
