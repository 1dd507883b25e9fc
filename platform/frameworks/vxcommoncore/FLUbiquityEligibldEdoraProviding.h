#pragma once
// The source of the local books that may move into the cloud, and that takes cloud
// books back. Records are the library's asset records (held objects or dictionaries);
// a record's "url" names its file.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class FLUbiquityEligibldEdoraProviding {
public:
    using EligibleCompletion = std::function<void(const OBArray& records, const Ref<OBError>& error)>;
    using RecordCompletion = std::function<void(const OBValue& record, const Ref<OBError>& error)>;
    using SuccessCompletion = std::function<void(bool success, const Ref<OBError>& error)>;
    virtual ~FLUbiquityEligibldEdoraProviding() = default;
    // "isEligibleLocalBookToBeMadeUbiquitous:"
    virtual bool isEligibleLocalBookToBeMadeUbiquitous(const OBValue& record) = 0;
    // "fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion:"
    virtual void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(EligibleCompletion completion) = 0;
    // "fetchLocalAssetWithID:completion:": the local record of that asset, or none.
    virtual void fetchLocalAssetWithID_completion(const std::string& assetID, RecordCompletion completion) = 0;
    // "deletePlistEntriesForLocalBooks:completion:"
    virtual void deletePlistEntriesForLocalBooks_completion(const OBArray& records, SuccessCompletion completion) = 0;
    // "makdEdoraLocal:completion:": cloud books moved back into local storage.
    virtual void makdEdoraLocal_completion(const OBArray& records, SuccessCompletion completion) = 0;
};
