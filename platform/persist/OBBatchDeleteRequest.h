#pragma once
// Deletes every object of an entity that matches a fetch request's predicate,
// in the store itself, without reading the objects; and what it did.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBFetchRequest;
class OBRegistry;

enum OBBatchDeleteRequestResultType : uint64_t {
    OBBatchDeleteResultTypeStatusOnly = 0x00,
    OBBatchDeleteResultTypeObjectIDs = 0x01,
    OBBatchDeleteResultTypeCount = 0x02,
};

class OBBatchDeleteRequest : public OBObject {
public:
    static Ref<OBBatchDeleteRequest> makeWithFetchRequest(Ref<OBFetchRequest> fetchRequest);

    OBFetchRequest* fetchRequest() const noexcept { return _fetchRequest.get(); }
    OBBatchDeleteRequestResultType resultType() const noexcept { return _resultType; }
    void setResultType(OBBatchDeleteRequestResultType type) { _resultType = type; }

    static void obRegister(OBRegistry&);

private:
    OBBatchDeleteRequest() = default;
    Ref<OBFetchRequest> _fetchRequest;
    OBBatchDeleteRequestResultType _resultType = OBBatchDeleteResultTypeStatusOnly;
};

class OBBatchDeleteResult : public OBObject {
public:
    static Ref<OBBatchDeleteResult> make(OBValue result, OBArray deletedObjectIDs, OBArray updatedObjectIDs);

    // As the request's result type asks: true, the deleted identifiers, or their count.
    const OBValue& result() const noexcept { return _result; }
    // Every object deleted (cascades included), and those whose references to them were cleared:
    // what other contexts merge (OBManagedObjectContext::mergeChangesFromRemoteContextSave_intoContexts).
    const OBArray& deletedObjectIDs() const noexcept { return _deleted; }
    const OBArray& updatedObjectIDs() const noexcept { return _updated; }
    OBDictionary changes() const;

    static void obRegister(OBRegistry&);

private:
    OBBatchDeleteResult() = default;
    OBValue _result;
    OBArray _deleted;
    OBArray _updated;
};
