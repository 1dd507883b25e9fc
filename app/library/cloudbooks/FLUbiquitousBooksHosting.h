#pragma once
// The source of the books in the cloud container, as the cloud documents
// controller uses it: it moves local books into the container and lists the
// books there. Records are the library's asset records (held objects or
// dictionaries) with "assetID" and "url".

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <functional>

class FLUbiquitousBooksHosting {
public:
    using RecordsCompletion = std::function<void(const OBArray& records, const Ref<OBError>& error)>;
    virtual ~FLUbiquitousBooksHosting() = default;
    // "makdEdoraUbiquitous:completion:": the new cloud records of the books moved.
    virtual void makdEdoraUbiquitous_completion(const OBArray& records, RecordsCompletion completion) = 0;
    // "fetchAllUbiquitousBooksWithCompletion:"
    virtual void fetchAllUbiquitousBooksWithCompletion(RecordsCompletion completion) = 0;
};
