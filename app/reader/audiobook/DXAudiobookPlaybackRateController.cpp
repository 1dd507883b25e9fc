#include "DXAudiobookPlaybackRateController.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <cmath>

OB_REGISTERS(DXAudiobookPlaybackRateController);

DXAudiobookPlaybackRateController::DXAudiobookPlaybackRateController(VXAVPlayer* player)
    : _rates{OBValue(0.75), OBValue(int64_t(1)), OBValue(1.25), OBValue(1.5), OBValue(int64_t(2))}, _player(player) {}

Ref<DXAudiobookPlaybackRateController> DXAudiobookPlaybackRateController::makeWithMediaPlayer(VXAVPlayer* player) {
    Ref<DXAudiobookPlaybackRateController> c = adopt(new DXAudiobookPlaybackRateController(player));
    const float stored = float(OBUserDefaults::standardUserDefaults()->objectForKey(DXAudiobookPlaybackRateDefaultsKey).doubleValue());
    c->apply(rateForFloatValue_rates(stored, c->_rates));
    return c;
}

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
    return OBNumberFormatter::localizedStringFromNumber_numberStyle(rate, OBNumberFormatterDecimalStyle) + labelRateSuffix();
}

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
    const OBValue rate = currentRate();
    for (size_t i = 0; i < _rates.size(); ++i)
        if (_rates[i].doubleValue() == rate.doubleValue()) return int64_t(i);
    return 0;
}

void DXAudiobookPlaybackRateController::updateWithRateValue(float value) {
    const OBValue rate = rateForFloatValue_rates(value, _rates);
    apply(rate);
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(double(float(rate.doubleValue()))), DXAudiobookPlaybackRateDefaultsKey);
    if (auto d = _delegate.lock()) d->playbackRateControllerRateChanged(this);
}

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

void DXAudiobookPlaybackRateController::obRegister(OBRegistry& r) {
    r.def<DXAudiobookPlaybackRateController, OBObject>("DXAudiobookPlaybackRateController")
        .factory(nullptr)
        .exposed("currentRate", &DXAudiobookPlaybackRateController::currentRate)
        .exposed("currentRateLabel", &DXAudiobookPlaybackRateController::currentRateLabel)
        .exposed("updateWithRateValue:", &DXAudiobookPlaybackRateController::updateWithRateValue);
}
