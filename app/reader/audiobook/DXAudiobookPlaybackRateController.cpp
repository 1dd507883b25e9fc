/*
 * Turns a requested speed into one of five listed rates and carries it to the player, the user
 * defaults and the delegate. A float from outside or from the defaults passes through
 * rateForFloatValue_rates before apply sets it on the player. The current rate is not cached but
 * read back from the player at each call, so a change made on the player directly shows up here
 * too. A tap in the table runs through selectRow and updateWithRateValue and ends in the
 * delegate's dismissal call.
 */
#include "DXAudiobookPlaybackRateController.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBUserDefaults.h"

#include <cmath>

OB_REGISTERS(DXAudiobookPlaybackRateController);

DXAudiobookPlaybackRateController::DXAudiobookPlaybackRateController(VXAVPlayer* player)
    : _rates{OBValue(0.75), OBValue(int64_t(1)), OBValue(1.25), OBValue(1.5), OBValue(int64_t(2))}, _player(player) {}

// With nothing stored the lookup ends at 1, so the player is set either way. No delegate is told,
// as none is set yet.
Ref<DXAudiobookPlaybackRateController> DXAudiobookPlaybackRateController::makeWithMediaPlayer(VXAVPlayer* player) {
    Ref<DXAudiobookPlaybackRateController> c = adopt(new DXAudiobookPlaybackRateController(player));
    const float stored = float(OBUserDefaults::standardUserDefaults()->objectForKey(DXAudiobookPlaybackRateDefaultsKey).doubleValue());
    c->apply(rateForFloatValue_rates(stored, c->_rates));
    return c;
}

// The listed rates lie at least 0.25 apart, so a tolerance of 0.01 can match only one of them:
// 0.749 gives 0.75, while 0.73 is 0.02 off and gives 1. A NaN compares false with each rate and
// also falls through to 1.
OBValue DXAudiobookPlaybackRateController::rateForFloatValue_rates(float value, const std::vector<OBValue>& rates) {
    for (const OBValue& rate : rates)
        if (std::fabs(double(float(rate.doubleValue())) - double(value)) < double(0.01f)) return rate;
    return OBValue(int64_t(1));
}

std::string DXAudiobookPlaybackRateController::labelRateSuffix() {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXAudiobookPlaybackRateController>());
    return bundle ? bundle->localizedStringForKey("Audiobook_Playback_Rate_Suffix", "\u00d7", "") : std::string("\u00d7");
}

std::string DXAudiobookPlaybackRateController::labelForRate(const OBValue& rate) {
    return OBNumberFormatter::localizedStringFromNumber_numberStyle_auxiliarySymbolSuffix(rate, OBNumberFormatterDecimalStyle,
                                                                                         labelRateSuffix());
}

// The lock keeps the player alive for both calls; with the player gone nothing is applied. The
// default rate is set only on a VXMediaPlayer, other players get just the playback rate.
void DXAudiobookPlaybackRateController::apply(const OBValue& rate) {
    Ref<VXAVPlayer> player = _player.lock();
    if (!player) return;
    if (auto* media = dynamic_cast<VXMediaPlayer*>(player.get())) media->setDefaultRate(rate.doubleValue());
    player->setPlaybackRate(float(rate.doubleValue()));
}

OBValue DXAudiobookPlaybackRateController::currentRate() const {
    Ref<VXAVPlayer> player = _player.lock();
    return rateForFloatValue_rates(player ? player->playbackRate() : 1.0f, _rates);
}

int64_t DXAudiobookPlaybackRateController::currentRateRow() const {
    // Exact comparison is enough below, as currentRate returns an element of this same list or the
    // fallback 1, which is in it at row 1.
    const OBValue rate = currentRate();
    for (size_t i = 0; i < _rates.size(); ++i)
        if (_rates[i].doubleValue() == rate.doubleValue()) return int64_t(i);
    return 0;
}

Ref<OBIndexPath> DXAudiobookPlaybackRateController::currentRateIndexPath() const {
    return OBIndexPath::indexPathForRow_inSection(currentRateRow(), 0);
}

// Stores the rate found, not the value asked for: 1.6 plays and stores 1. The player changes
// before the delegate is called, so a delegate that reads currentRate gets the new one. The call
// comes even when the rate stays the same.
void DXAudiobookPlaybackRateController::updateWithRateValue(float value) {
    const OBValue rate = rateForFloatValue_rates(value, _rates);
    apply(rate);
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(double(float(rate.doubleValue()))), DXAudiobookPlaybackRateDefaultsKey);
    if (auto d = _delegate.lock()) d->playbackRateControllerRateChanged(this);
}

// The check follows the player's real rate, not currentRate: at 1.6 no row is checked. Without a
// player the rate counts as 1 and row 1 is checked. A row past the end gives an empty, unchecked
// Row.
DXAudiobookPlaybackRateController::Row DXAudiobookPlaybackRateController::rowAt(size_t row) const {
    if (row >= _rates.size()) return {};
    Ref<VXAVPlayer> player = _player.lock();
    const double playing = player ? player->playbackRate() : 1.0;
    return {labelForRate(_rates[row]), std::fabs(_rates[row].doubleValue() - playing) < 0.01};
}

void DXAudiobookPlaybackRateController::selectRow(size_t row) {
    if (row >= _rates.size()) return;
    updateWithRateValue(float(_rates[row].doubleValue()));
    if (auto d = _delegate.lock()) d->dismissPlaybackRateController(this);
}

namespace {
// Sets both properties in both cases, since a reused cell still carries the look of its previous
// row. The tint is read only when checked, so a caller may pass null otherwise.
void showChecked(UXTableViewCell* cell, bool checked, UXColor* tint, const Ref<UXColor>& textColor) {
    cell->setAccessoryType(checked ? UXTableViewCellAccessoryCheckmark : UXTableViewCellAccessoryNone);
    cell->textLabel()->setTextColor(checked ? Ref<UXColor>(tint) : textColor);
}
}  // namespace

Ref<UXTableViewCell> DXAudiobookPlaybackRateController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    const std::string identifier(DXAudiobookPlaybackRateCellIdentifier);
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, identifier);
    // The sign is tested before the cast, which would turn -1 into a huge index; a missing path or
    // a negative row gives a blank cell.
    const Row row = indexPath && indexPath->row() >= 0 ? rowAt(size_t(indexPath->row())) : Row{};
    showChecked(cell.get(), row.checked, table->tintColor().get(), _textColor);
    cell->textLabel()->setText(row.label);
    cell->setBackgroundColor(UXColor::clearColor());
    return cell;
}

void DXAudiobookPlaybackRateController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath || indexPath->row() < 0) return;
    // The delegate may drop the last reference to this controller while it handles the choice;
    // this one holds it until the method returns.
    Ref<DXAudiobookPlaybackRateController> keep(this);
    if (UXTableViewCell* cell = table->cellForRowAtIndexPath(indexPath)) showChecked(cell, true, table->tintColor().get(), _textColor);
    selectRow(size_t(indexPath->row()));
}

Ref<OBIndexPath> DXAudiobookPlaybackRateController::tableView_willDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (UXTableViewCell* cell = indexPath ? table->cellForRowAtIndexPath(indexPath) : nullptr)
        showChecked(cell, false, nullptr, UXColor::blackColor());
    return Ref<OBIndexPath>(indexPath);
}

void DXAudiobookPlaybackRateController::obRegister(OBRegistry& r) {
    using C = DXAudiobookPlaybackRateController;
    r.def<DXAudiobookPlaybackRateController, OBObject>("DXAudiobookPlaybackRateController")
        .factory(nullptr)
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .exposed("rates", &C::rates)
        .exposed("player", &C::player)
        .property("textColor", &C::textColor, &C::setTextColor)
        .exposed("currentRateIndexPath", &C::currentRateIndexPath)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("tableView:willDeselectRowAtIndexPath:", &C::tableView_willDeselectRowAtIndexPath)
        .classMethod("labelForRate:", &C::labelForRate)
        .classMethod("labelRateSuffix", &C::labelRateSuffix)
        .exposed("currentRate", &DXAudiobookPlaybackRateController::currentRate)
        .exposed("currentRateLabel", &DXAudiobookPlaybackRateController::currentRateLabel)
        .exposed("updateWithRateValue:", &DXAudiobookPlaybackRateController::updateWithRateValue);
}
