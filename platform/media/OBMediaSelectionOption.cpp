/*
 * Makes selection options and decides when two of them are the same choice.
 */
#include "OBMediaSelectionOption.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBMediaSelectionOption);

Ref<OBMediaSelectionOption> OBMediaSelectionOption::make(std::string mediaType, std::string languageCode,
                                                         std::string displayName, int32_t trackID) {
    return adopt(new OBMediaSelectionOption(std::move(mediaType), std::move(languageCode), std::move(displayName), trackID));
}

// Track, media type and language decide; the display name is left out, so two options that differ
// in name alone are equal. The cast gives null for a null pointer or an unrelated class, and the
// answer is then false.
bool OBMediaSelectionOption::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBMediaSelectionOption*>(other);
    return o && o->_trackID == _trackID && o->_mediaType == _mediaType && o->_language == _language;
}

void OBMediaSelectionOption::obRegister(OBRegistry& r) {
    r.def<OBMediaSelectionOption, OBObject>("OBMediaSelectionOption")
        .factory(nullptr)
        .exposed("mediaType", &OBMediaSelectionOption::mediaType)
        .exposed("extendedLanguageTag", &OBMediaSelectionOption::extendedLanguageTag)
        .exposed("displayName", &OBMediaSelectionOption::displayName);
}
