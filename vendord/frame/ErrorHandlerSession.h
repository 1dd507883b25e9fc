#pragma once
// One store failure handed to an error handler: its identifier (random,
// 64-bit) and what the failure said (the session property keys of tradewell).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <string_view>

class OBRegistry;

class ErrorHandlerSession : public OBObject {
public:
    static Ref<ErrorHandlerSession> make();

    int64_t sessionIdentifier() const noexcept { return _sessionID; }
    OBDictionary sessionProperties() const;
    void setSessionProperties(OBDictionary properties);
    OBValue valueForSessionProperty(std::string_view key) const;
    // A null value removes the key.
    void setValue_forSessionProperty(const OBValue& value, std::string_view key);

    bool isEqual(const OBObject* other) const;
    size_t hash() const noexcept { return size_t(_sessionID); }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit ErrorHandlerSession(int64_t identifier) : _sessionID(identifier) {}

    const int64_t _sessionID;
    mutable std::mutex _lock;
    OBDictionary _sessionProperties;
};
