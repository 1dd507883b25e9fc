/*
 * Holds a session's identity and ownership in typed fields and what the handler reports in one
 * dictionary keyed by strings. The typed accessors and the calls that take a key work on that same
 * dictionary, so a value set one way is read back the other way. The constructor is private, so
 * sessions come from initWithSessionProperties or copy, and both fill in the identifier before
 * handing the object out. Pointer getters lend what the session's references hold; a caller that
 * needs the object after a setter or the session's end must keep its own reference.
 */
#pragma once
// One piece of work a handler application does for a download (a phase, or
// the answer to an authentication challenge): its identifier, the properties it
// was opened with, the handler that owns it, how it ended and the values the
// handler reports ("state", "blocks", "pausable", "needspowerassert",
// "percent", "status"). Equal by identifier.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class DownloadSessionProperties;
class OBRegistry;

// These numbers are what is stored under "state" and shown in the description. The accessors use a
// plain int64_t, so a number outside this list is kept as it is.
enum DownloadHandlerSessionState : int64_t {
    DownloadHandlerSessionStateActive = 0,
    DownloadHandlerSessionStateAuthenticationCanceled = 1,
    DownloadHandlerSessionStateAuthenticationContinued = 2,
    DownloadHandlerSessionStateDefaultAuthentication = 3,
    DownloadHandlerSessionStateProtectionSpaceRejected = 4,
    DownloadHandlerSessionStateCredentialSupplied = 5,
    DownloadHandlerSessionStateDisavowed = 6,
    DownloadHandlerSessionStateDisconnected = 7,
    DownloadHandlerSessionStateFailed = 8,
    DownloadHandlerSessionStateFinished = 9,
    DownloadHandlerSessionStateReleased = 10,
};

// Equality and hash rest on the identifier alone, so changing reported values does not disturb a
// session kept in a hashed collection.
class DownloadHandlerSession : public OBObject {
public:
    // A new identifier (the first 8 bytes of a new UUID, little-endian; never 0) and a copy of the properties.
    static Ref<DownloadHandlerSession> initWithSessionProperties(const DownloadSessionProperties* properties);
    ~DownloadHandlerSession() override;

    int64_t sessionID() const noexcept { return _sessionID; }
    // Null when the session was opened without properties.
    DownloadSessionProperties* sessionProperties() const noexcept { return _properties.get(); }
    int64_t activeHandlerIdentifier() const noexcept { return _activeHandlerIdentifier; }
    void setActiveHandlerIdentifier(int64_t identifier) { _activeHandlerIdentifier = identifier; }
    OBError* error() const noexcept { return _error.get(); }
    void setError(Ref<OBError> error) { _error = std::move(error); }
    OBObject* URLCredential() const noexcept { return _credential.get(); }
    void setURLCredential(Ref<OBObject> credential) { _credential = std::move(credential); }

    // Reads by the same keys the typed accessors below use, such as "percent".
    OBValue valueForSessionProperty(std::string_view key) const { return _values[key]; }
    void setValue_forSessionProperty(const OBValue& value, std::string_view key);
    void setSessionPropertyValues(const OBDictionary& values);
    const OBDictionary& sessionPropertyValues() const noexcept { return _values; }

    int64_t sessionState() const { return _values["state"].longLongValue(); }
    // Passes through the common setter, as do the other typed setters, so each writes just its own
    // key.
    void setSessionState(int64_t state) { setValue_forSessionProperty(state, "state"); }
    bool blocksOtherDownloads() const { return _values["blocks"].boolValue(); }
    void setBlocksOtherDownloads(bool on) { setValue_forSessionProperty(on, "blocks"); }
    bool canBePaused() const { return _values["pausable"].boolValue(); }
    void setCanBePaused(bool on) { setValue_forSessionProperty(on, "pausable"); }
    bool needsPowerAssertion() const { return _values["needspowerassert"].boolValue(); }
    void setNeedsPowerAssertion(bool on) { setValue_forSessionProperty(on, "needspowerassert"); }
    // Kept as a double and narrowed on reading; a float stored by the setter below comes back
    // unchanged, since each float fits a double exactly.
    float percentComplete() const { return float(_values["percent"].doubleValue()); }
    void setPercentComplete(float percent) { setValue_forSessionProperty(double(percent), "percent"); }
    // Gives an empty string when no status was reported or when the value is not a string.
    std::string statusDescription() const { return _values["status"].isString() ? _values["status"].string() : std::string(); }
    void setStatusDescription(std::string status) { setValue_forSessionProperty(std::move(status), "status"); }

    Ref<DownloadHandlerSession> copy() const;
    // Agrees with isEqual: equal sessions have the same identifier and so the same hash.
    size_t hash() const override { return size_t(_sessionID); }
    bool isEqual(const OBObject* other) const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DownloadHandlerSession() = default;
    int64_t _sessionID = 0;
    Ref<DownloadSessionProperties> _properties;
    int64_t _activeHandlerIdentifier = 0;
    Ref<OBError> _error;
    Ref<OBObject> _credential;
    OBDictionary _values;
};
