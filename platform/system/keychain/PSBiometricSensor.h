#pragma once
// The stand-in fingerprint sensor of a device root: the enrolled identities
// (UUIDs) and the next scripted outcome, in a property list that tools and
// tests write. An outcome is used once. With nothing scripted there is no
// sensor to ask. Scripting an outcome or enrolling posts
// PSBiometricSensorChangedNotification, so a match in progress hears it.

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PSBiometricSensor {
public:
    static constexpr std::string_view kPath = "/var/mobile/Library/Biometrics/StandInSensor.plist";
    static constexpr std::string_view kEnrolledIdentitiesKey = "EnrolledIdentities";
    static constexpr std::string_view kNextOutcomeKey = "NextOutcome";

    enum class Outcome { Match, NoMatch, Cancel };
    static std::optional<Outcome> outcomeNamed(std::string_view name);  // "match", "nomatch", "cancel"
    static std::string_view nameOf(Outcome outcome);

    // Adds a new enrolled identity and answers its UUID.
    static std::optional<std::string> enroll();
    static std::vector<std::string> enrolledIdentities();
    static bool scriptNextOutcome(Outcome outcome);
    // Forgets identities and outcome: no sensor.
    static bool clear();
    // What the biometric manager keeps beside the sensor's own keys; a null value removes the key.
    static OBValue value(std::string_view key);
    static bool setValue(std::string_view key, const OBValue& value);

    enum class Reading { NoSensor, NoneEnrolled, Match, NoMatch, Cancel };
    // One touch: takes the scripted outcome (so the next touch has none).
    static Reading touch();
};
