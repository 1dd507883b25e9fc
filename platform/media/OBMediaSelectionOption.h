/*
 * Carries one choice's media type, language, name and track, which make() fixes and nothing here
 * changes afterwards.
 */
#pragma once
// One choice of a media selection group (a subtitle language, say).

#include "platform/core/OBObject.h"

#include <string>

class OBMediaSelectionOption : public OBObject {
public:
    static Ref<OBMediaSelectionOption> make(std::string mediaType, std::string languageCode, std::string displayName,
                                            int32_t trackID);

    const std::string& mediaType() const noexcept { return _mediaType; }
    // The language code given to make(), unchanged. OBMediaSelectionGroup::optionsWithLanguage
    // matches it by its leading part.
    const std::string& extendedLanguageTag() const noexcept { return _language; }
    const std::string& displayName() const noexcept { return _displayName; }
    // Counts in isEqual, so options for two different tracks stay distinct even when type and
    // language agree.
    int32_t trackID() const noexcept { return _trackID; }
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    OBMediaSelectionOption(std::string type, std::string language, std::string name, int32_t track)
        : _mediaType(std::move(type)), _language(std::move(language)), _displayName(std::move(name)), _trackID(track) {}
    std::string _mediaType, _language, _displayName;
    int32_t _trackID;
};
