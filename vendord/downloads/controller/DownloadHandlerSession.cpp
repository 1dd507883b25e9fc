/*
 * Creates, copies, compares and describes handler sessions, and stores the values a handler
 * reports for them. A session gets its identifier once, at creation, and copies carry it along, so
 * a copy stands for the same piece of work. Reported values go into one dictionary by key, whether
 * they come singly, in bulk or through the typed setters.
 */
#include "vendord/downloads/controller/DownloadHandlerSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUUID.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"

OB_REGISTERS(DownloadHandlerSession);

Ref<DownloadHandlerSession> DownloadHandlerSession::initWithSessionProperties(const DownloadSessionProperties* properties) {
    Ref<DownloadHandlerSession> session = adopt(new DownloadHandlerSession());
    // Draws again when the eight bytes come out as 0, which is also what the field holds before an
    // identifier is given.
    do session->_sessionID = OBUUID::UUID()->firstEightBytesAsLittleEndianInteger();
    while (session->_sessionID == 0);
    session->_properties = properties ? properties->copy() : nullptr;
    // Goes through the values dictionary under "pausable", so a session can be paused until a
    // later report says otherwise.
    session->setCanBePaused(true);
    return session;
}

DownloadHandlerSession::~DownloadHandlerSession() = default;

void DownloadHandlerSession::setValue_forSessionProperty(const OBValue& value, std::string_view key) {
    // A null value takes the key out, so setting null undoes an earlier report.
    if (value.isNull()) _values.erase(key);
    else _values.set(std::string(key), value);
}

void DownloadHandlerSession::setSessionPropertyValues(const OBDictionary& values) {
    // Merges into what is there: with "state" and "percent" held, a report of only "percent"
    // leaves "state" alone.
    for (const auto& [key, value] : values) _values.set(key, value);
}

Ref<DownloadHandlerSession> DownloadHandlerSession::copy() const {
    Ref<DownloadHandlerSession> other = adopt(new DownloadHandlerSession());
    other->_sessionID = _sessionID;
    // The copy gets properties of its own, while the error and the credential below are shared by
    // reference.
    other->_properties = _properties ? _properties->copy() : nullptr;
    other->_activeHandlerIdentifier = _activeHandlerIdentifier;
    other->_error = _error;
    other->_credential = _credential;
    other->_values = _values;
    return other;
}

bool DownloadHandlerSession::isEqual(const OBObject* other) const {
    // A null or an object of another type casts to null and compares unequal; the class check then
    // also tells a subclass from its base.
    auto* session = dynamic_cast<const DownloadHandlerSession*>(other);
    return session && session->obClass() == obClass() && session->_sessionID == _sessionID;
}

std::string DownloadHandlerSession::description() const {
    // The casts make the arguments match %lld on platforms where int64_t is not long long.
    return obStringWithFormat("<DownloadHandlerSession: %lld, handler: %lld, state: %lld>", (long long)_sessionID,
                              (long long)_activeHandlerIdentifier, (long long)sessionState());
}

void DownloadHandlerSession::obRegister(OBRegistry& r) {
    // Exposes getters only. The credential is not among them.
    r.def<DownloadHandlerSession, OBObject>("DownloadHandlerSession")
        .exposed("sessionID", &DownloadHandlerSession::sessionID)
        .exposed("sessionState", &DownloadHandlerSession::sessionState)
        .exposed("sessionProperties", &DownloadHandlerSession::sessionProperties)
        .exposed("error", &DownloadHandlerSession::error)
        .exposed("activeHandlerIdentifier", &DownloadHandlerSession::activeHandlerIdentifier)
        .exposed("percentComplete", &DownloadHandlerSession::percentComplete)
        .exposed("blocksOtherDownloads", &DownloadHandlerSession::blocksOtherDownloads)
        .exposed("canBePaused", &DownloadHandlerSession::canBePaused)
        .exposed("needsPowerAssertion", &DownloadHandlerSession::needsPowerAssertion)
        .exposed("statusDescription", &DownloadHandlerSession::statusDescription);
}
