#include "vendord/uploads/MediaSocialStrings.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVDirectUpload.h"

std::optional<std::string> MediaSocialStrings::string(std::string_view key) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<VSVDirectUpload>());
    if (!bundle) return std::nullopt;
    // A missing key answers the sentinel, never the key itself.
    static constexpr std::string_view kMissing = "\x01";
    std::string text = bundle->localizedStringForKey(key, kMissing, "MediaSocial");
    if (text == kMissing) return std::nullopt;
    return text;
}

std::optional<std::string> MediaSocialStrings::format(std::string_view key, const std::vector<std::string>& arguments) {
    std::optional<std::string> text = string(key);
    if (!text) return std::nullopt;
    std::string out;
    size_t next = 0;
    for (size_t at = 0; at < text->size(); ++at) {
        if (text->compare(at, 2, "%@") == 0) {
            if (next < arguments.size()) out += arguments[next++];
            ++at;
        } else {
            out += (*text)[at];
        }
    }
    return out;
}

std::string MediaSocialStrings::number(int64_t value) {
    return OBNumberFormatter::localizedStringFromNumber_numberStyle(OBValue(value), OBNumberFormatterDecimalStyle);
}
