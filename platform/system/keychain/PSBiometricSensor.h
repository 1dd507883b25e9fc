#pragma once
// The stand-in fingerprint sensor of a device root: the enrolled identities
// (UUIDs) and the next scripted outcome, in a property list that tools and
// tests write. An outcome is used once. With nothing scripted there is no
// sensor to ask.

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

    enum class Reading { NoSensor, NoneEnrolled, Match, NoMatch, Cancel };
    // One touch: takes the scripted outcome (so the next touch has none).
    static Reading touch();
};
