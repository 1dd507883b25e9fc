#pragma once
// What to fetch: objects of an entity that match a predicate, in the order of
// the sort descriptors, a window of them (offset, limit), as objects, object
// identifiers, dictionaries of chosen properties (grouped or distinct) or a count.

#include "platform/core/OBObject.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <string>
#include <vector>

class OBRegistry;

enum OBFetchRequestResultType : uint64_t {
    OBManagedObjectResultType = 0x00,
    OBManagedObjectIDResultType = 0x01,
    OBDictionaryResultType = 0x02,
    OBCountResultType = 0x04,
};

// Among propertiesToFetch: the object's identifier, under this key in each dictionary.
inline constexpr std::string_view OBFetchRequestObjectIDProperty = "objectID";

class OBFetchRequest : public OBObject {
public:
    static Ref<OBFetchRequest> make();
    static Ref<OBFetchRequest> fetchRequestWithEntityName(std::string entityName);

    const std::string& entityName() const noexcept { return _entityName; }
    void setEntityName(std::string name) { _entityName = std::move(name); }
    OBEntityDescription* entity() const noexcept { return _entity.get(); }
    void setEntity(OBEntityDescription* entity);

    OBPredicate* predicate() const noexcept { return _predicate.get(); }
    void setPredicate(Ref<OBPredicate> predicate) { _predicate = std::move(predicate); }
    const std::vector<Ref<OBSortDescriptor>>& sortDescriptors() const noexcept { return _sortDescriptors; }
    void setSortDescriptors(std::vector<Ref<OBSortDescriptor>> descriptors) { _sortDescriptors = std::move(descriptors); }

    // 0: no limit.
    uint64_t fetchLimit() const noexcept { return _fetchLimit; }
    void setFetchLimit(uint64_t limit) { _fetchLimit = limit; }
    uint64_t fetchOffset() const noexcept { return _fetchOffset; }
    void setFetchOffset(uint64_t offset) { _fetchOffset = offset; }

    OBFetchRequestResultType resultType() const noexcept { return _resultType; }
    void setResultType(OBFetchRequestResultType type) { _resultType = type; }
    // Property names or key paths across to-one relationships, and OBFetchRequestObjectIDProperty.
    const std::vector<std::string>& propertiesToFetch() const noexcept { return _propertiesToFetch; }
    void setPropertiesToFetch(std::vector<std::string> properties) { _propertiesToFetch = std::move(properties); }
    const std::vector<std::string>& propertiesToGroupBy() const noexcept { return _propertiesToGroupBy; }
    void setPropertiesToGroupBy(std::vector<std::string> properties) { _propertiesToGroupBy = std::move(properties); }
    bool returnsDistinctResults() const noexcept { return _distinct; }
    void setReturnsDistinctResults(bool distinct) { _distinct = distinct; }

    // Whether unsaved changes of the context count (objects, identifiers and counts; dictionaries read the store).
    bool includesPendingChanges() const noexcept { return _includesPendingChanges; }
    void setIncludesPendingChanges(bool includes) { _includesPendingChanges = includes; }
    // Hints: objects always come with their values; batches and prefetching are not needed for that.
    bool returnsObjectsAsFaults() const noexcept { return _returnsObjectsAsFaults; }
    void setReturnsObjectsAsFaults(bool faults) { _returnsObjectsAsFaults = faults; }
    uint64_t fetchBatchSize() const noexcept { return _fetchBatchSize; }
    void setFetchBatchSize(uint64_t size) { _fetchBatchSize = size; }
    const std::vector<std::string>& relationshipKeyPathsForPrefetching() const noexcept { return _prefetching; }
    void setRelationshipKeyPathsForPrefetching(std::vector<std::string> paths) { _prefetching = std::move(paths); }

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    OBFetchRequest() = default;

    std::string _entityName;
    Ref<OBEntityDescription> _entity;
    Ref<OBPredicate> _predicate;
    std::vector<Ref<OBSortDescriptor>> _sortDescriptors;
    uint64_t _fetchLimit = 0;
    uint64_t _fetchOffset = 0;
    OBFetchRequestResultType _resultType = OBManagedObjectResultType;
    std::vector<std::string> _propertiesToFetch;
    std::vector<std::string> _propertiesToGroupBy;
    bool _distinct = false;
    bool _includesPendingChanges = true;
    bool _returnsObjectsAsFaults = true;
    uint64_t _fetchBatchSize = 0;
    std::vector<std::string> _prefetching;
};
