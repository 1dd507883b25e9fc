/*
 * Builds the request for a batch delete and the result that reports on it; the deleting itself is
 * not done here. Both are made through factories, and the result can turn its two identifier lists
 * into a dictionary of changes.
 */
#include "platform/persist/OBBatchDeleteRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBStoreKeys.h"

OB_REGISTERS_FN(obRegisterBatchDelete);

// The result type stays status only until setResultType is called.
Ref<OBBatchDeleteRequest> OBBatchDeleteRequest::makeWithFetchRequest(Ref<OBFetchRequest> fetchRequest) {
    Ref<OBBatchDeleteRequest> r = adopt(new OBBatchDeleteRequest());
    r->_fetchRequest = std::move(fetchRequest);
    return r;
}

// Stores the three parts as given; matching `result` to the requested type is the caller's part.
Ref<OBBatchDeleteResult> OBBatchDeleteResult::make(OBValue result, OBArray deletedObjectIDs, OBArray updatedObjectIDs) {
    Ref<OBBatchDeleteResult> r = adopt(new OBBatchDeleteResult());
    r->_result = std::move(result);
    r->_deleted = std::move(deletedObjectIDs);
    r->_updated = std::move(updatedObjectIDs);
    return r;
}

// Both keys are present even when their lists are empty.
OBDictionary OBBatchDeleteResult::changes() const {
    return OBDictionary{{std::string(OBDeletedObjectIDsKey), OBValue(_deleted)},
                        {std::string(OBUpdatedObjectIDsKey), OBValue(_updated)}};
}

void OBBatchDeleteRequest::obRegister(OBRegistry& r) {
    r.def<OBBatchDeleteRequest, OBObject>("OBBatchDeleteRequest")
        .exposed("fetchRequest", &OBBatchDeleteRequest::fetchRequest)
        .exposed("resultType", &OBBatchDeleteRequest::resultType)
        .factory({});
}

void OBBatchDeleteResult::obRegister(OBRegistry& r) {
    r.def<OBBatchDeleteResult, OBObject>("OBBatchDeleteResult")
        .exposed("result", &OBBatchDeleteResult::result)
        .factory({});
}

// Registers the two classes together, through the single function named at the top.
void obRegisterBatchDelete(OBRegistry& r) {
    OBBatchDeleteRequest::obRegister(r);
    OBBatchDeleteResult::obRegister(r);
}
