#pragma once
// The device's tone library: bought ringtones and text tones, each a file of
// the tones folder with the record the store gave, and the tone current for
// each alert type. Kept under the root for every program; the store daemon
// finds the class and its key constants by name.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view kTonePurchasedKey = "Purchased";
inline constexpr std::string_view kTonePIDKey = "PID";
inline constexpr std::string_view kToneGUIDKey = "GUID";
inline constexpr std::string_view kToneAlbumKey = "Album";
inline constexpr std::string_view kToneArtistKey = "Artist";
inline constexpr std::string_view kToneGenreKey = "Genre";
inline constexpr std::string_view kToneTitleKey = "Title";
inline constexpr std::string_view kToneDurationKey = "Duration";
inline constexpr std::string_view kToneMediaKindKey = "MediaKind";

inline constexpr std::string_view PSToneFileNameKey = "FileName";

enum PSToneAlertType : int64_t {
    PSToneAlertTypeRingtone = 1,
    PSToneAlertTypeTextTone = 2,
};

class PSToneManager : public OBObject {
public:
    static PSToneManager* sharedToneManager();
    // The value of a key constant by its name ("kToneGUIDKey"); "" for a name it does not have.
    static std::string constantNamed(std::string_view name);
    // The tones folder (a host path): "/var/mobile/Media/Ringtones".
    static std::string tonesFolder();

    // Takes a bought tone: the record needs a plain GUID, and the file name must be a plain name
    // of a regular file in the tones folder. The tone's identifier is "melodex:<GUID>".
    bool insertPurchasedToneMetadata_fileName(const OBDictionary& metadata, std::string_view fileName);
    // False for an alert type other than 1 or 2 or a tone that is not installed.
    bool setCurrentToneIdentifier_forAlertType(std::string_view identifier, int64_t alertType);
    std::string currentToneIdentifierForAlertType(int64_t alertType) const;
    // Identifier → record (with "FileName").
    OBDictionary installedTones() const;

    static void obRegister(OBRegistry&);

private:
    PSToneManager() = default;
};
