#pragma once
// The store's current terms and conditions for an account, from the store's
// "terms-check" answer (a property list or JSON object): {"currentText",
// "currentVersionIdentifier", "userAccepted"}.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class VSTermsAndConditions : public OBObject {
public:
    // None with VSErrorDomain 100 when the data holds no such dictionary.
    static Ref<VSTermsAndConditions> initWithResponseData(const OBData& data, Ref<OBError>* outError);
    static Ref<VSTermsAndConditions> initWithDictionary(const OBDictionary& dictionary);

    const std::string& currentText() const noexcept { return _currentText; }
    int64_t currentVersionIdentifier() const noexcept { return _currentVersionIdentifier; }
    bool isUserAccepted() const noexcept { return _userAccepted; }

    static void obRegister(OBRegistry&);

private:
    VSTermsAndConditions() = default;
    std::string _currentText;
    int64_t _currentVersionIdentifier = 0;
    bool _userAccepted = false;
};
