/*
 * Sorts kinds, phases and network types into families by exact comparison, reads identifiers out
 * of loosely typed values, and reads two debug settings from the store's preference domain. The
 * tests keep no state.
 */
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace {

// Views compare by content and case, so an unknown or empty kind simply matches nothing.
bool isOneOf(std::string_view kind, std::initializer_list<std::string_view> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

bool VSDownloadKindIsSoftwareKind(std::string_view kind) {
    return isOneOf(kind, {VSDownloadKindSoftwareApplication, VSDownloadKindVPNPlugin});
}

bool VSDownloadKindIsMediaKind(std::string_view kind) {
    return isOneOf(kind, {VSDownloadKindAudiobook, VSDownloadKindCoachedAudio, VSDownloadKindMovie, VSDownloadKindMusic,
                          VSDownloadKindMusicVideo, VSDownloadKindPodcast, VSDownloadKindVideoPodcast,
                          VSDownloadKindTelevisionEpisode});
}

bool VSDownloadKindIsPodcastKind(std::string_view kind) {
    return isOneOf(kind, {VSDownloadKindPodcast, VSDownloadKindVideoPodcast});
}

bool VSDownloadKindIsEBookKind(std::string_view kind) { return kind == VSDownloadKindEBook; }

bool VSDownloadKindIsToneKind(std::string_view kind) { return isOneOf(kind, {VSDownloadKindRingtone, VSDownloadKindTone}); }

bool VSDownloadKindIsVideoKind(std::string_view kind) {
    return isOneOf(kind, {VSDownloadKindMovie, VSDownloadKindMusicVideo, VSDownloadKindTelevisionEpisode, VSDownloadKindVideoPodcast});
}

// Both ends are included: 1 and 8 are cellular, while 0, 9 and Wi-Fi's 1000 are not.
bool VSNetworkTypeIsCellularType(int64_t networkType) { return networkType >= VSNetworkType2G && networkType <= VSNetworkType9G; }

bool VSDownloadKindIsThirdPartyKind(std::string_view kind) {
    return isOneOf(kind, {VSDownloadKindInAppContent, VSDownloadKindKiosklyContent, VSDownloadKindDocument});
}

bool VSDownloadPhaseIsFinishedPhase(std::string_view phase) {
    return isOneOf(phase, {VSDownloadPhaseFinished, VSDownloadPhaseCanceled});
}

bool VSDownloadPhaseIsPausable(std::string_view phase) { return isOneOf(phase, {VSDownloadPhaseWaiting, VSDownloadPhaseDownloading}); }

uint64_t VSGetItemIdentifierFromValue(const OBValue& value) {
    if (value.isNumber()) return value.unsignedLongLongValue();
    if (!value.isString()) return 0;
    uint64_t identifier = 0;
    const std::string& text = value.string();
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), identifier);
    // The whole text must be digits that fit 64 bits. "417" gives 417, while "417a" stops early,
    // "-1" and an empty string do not parse, and 18446744073709551616 overflows; these give 0. The
    // text "0" also gives 0, so it cannot be told from no identifier.
    return error == std::errc() && end == text.data() + text.size() ? identifier : 0;
}

int64_t VSDebugLevel() {
    // The suite is opened on each call; no level is cached here.
    return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->integerForKey("DebugLevel");
}

bool VSDebugShouldUseGallimartd() {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    return defaults->boolForKey("ShouldUseGallimartd");
}
