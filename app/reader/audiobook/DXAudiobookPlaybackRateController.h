#pragma once
// The five rates an audiobook plays at: applies the chosen one to the player,
// keeps it across launches in the user defaults (every book starts at it) and
// labels it for the rate button and the rate list. A value off the list,
// stored or asked for from outside, is 1. Main thread only.

#include "DXAudiobookPlaybackRateControllerDelegate.h"

#include "app/mediacore/media/VXAVPlayer.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTableView.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view DXAudiobookPlaybackRateDefaultsKey = "DXAudioBookNowPlayingViewControllerPlaybackRateUserDefaultsKey";
inline constexpr std::string_view DXAudiobookPlaybackRateCellIdentifier = "DXAudioNowPlayingPlayBackRateCell";

// Also the data source and delegate of the rate list's table.
class DXAudiobookPlaybackRateController : public OBObject, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // "initWithMediaPlayer:": the stored rate goes to the player at once.
    static Ref<DXAudiobookPlaybackRateController> makeWithMediaPlayer(VXAVPlayer* player);

    // 0.75, 1, 1.25, 1.5, 2 (1 and 2 integer numbers).
    const std::vector<OBValue>& rates() const noexcept { return _rates; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    Ref<OBObject> delegate() const { return _delegate.object(); }
    Ref<VXAVPlayer> player() const { return _player.lock(); }

    // The list's rate the player plays at (1 when none).
    OBValue currentRate() const;
    std::string currentRateLabel() const { return labelForRate(currentRate()); }
    // Row of the current rate in section 0.
    int64_t currentRateRow() const;
    Ref<OBIndexPath> currentRateIndexPath() const;
    // Applies, stores and announces the list's rate for the value.
    void updateWithRateValue(float value);
    // A row of the rate list: its label and whether it is the rate playing.
    struct Row {
        std::string label;
        bool checked = false;
    };
    size_t numberOfRows() const noexcept { return _rates.size(); }
    Row rowAt(size_t row) const;
    // Choosing a row: applies its rate, then asks for the list to go.
    void selectRow(size_t row);
    // The colour of the rows that are not the rate playing (the list's theme sets it).
    Ref<UXColor> textColor() const { return _textColor; }
    void setTextColor(Ref<UXColor> color) { _textColor = std::move(color); }

    // The rate list's table: one section of the five rates, the one playing checked and tinted.
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return int64_t(_rates.size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;
    Ref<OBIndexPath> tableView_willDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) override;

    // The first rate within 0.01 of the value, else 1.
    static OBValue rateForFloatValue_rates(float value, const std::vector<OBValue>& rates);
    // The rate in the locale's decimal style, ending with the rate suffix.
    static std::string labelForRate(const OBValue& rate);
    static std::string labelRateSuffix();

    static void obRegister(OBRegistry&);

private:
    explicit DXAudiobookPlaybackRateController(VXAVPlayer* player);
    void apply(const OBValue& rate);
    std::vector<OBValue> _rates;
    OBWeakDelegate<DXAudiobookPlaybackRateControllerDelegate> _delegate;
    Weak<VXAVPlayer> _player;
    Ref<UXColor> _textColor;
};
