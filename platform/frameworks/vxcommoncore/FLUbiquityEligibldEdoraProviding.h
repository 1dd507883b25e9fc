#pragma once
// The source of the local books that may move into the cloud. Records are the library's
// asset records (held objects or dictionaries); a record's "url" names its file.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <functional>

class FLUbiquityEligibldEdoraProviding {
public:
    using EligibleCompletion = std::function<void(const OBArray& records, const Ref<OBError>& error)>;
    virtual ~FLUbiquityEligibldEdoraProviding() = default;
    // "isEligibleLocalBookToBeMadeUbiquitous:"
    virtual bool isEligibleLocalBookToBeMadeUbiquitous(const OBValue& record) = 0;
    // "fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion:"
    virtual void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(EligibleCompletion completion) = 0;
};
