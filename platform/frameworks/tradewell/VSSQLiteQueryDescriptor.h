#pragma once
// What a query of Tradewell's SQLite layer asks for: the entity class, the
// predicate, the ordering properties with their directions, a limit, and
// whether each row comes once however many joined rows match.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;
class VSSQLiteEntityDescription;
class VSSQLitePredicate;

enum class VSSQLiteOrdering : uint8_t { Ascending, Descending };

class VSSQLiteQueryDescriptor : public OBObject {
public:
    static Ref<VSSQLiteQueryDescriptor> make() { return adopt(new VSSQLiteQueryDescriptor()); }
    static Ref<VSSQLiteQueryDescriptor> makeWithEntityClass_predicate(const VSSQLiteEntityDescription* entityClass,
                                                                      Ref<VSSQLitePredicate> predicate);

    const VSSQLiteEntityDescription* entityClass() const noexcept { return _entityClass; }
    void setEntityClass(const VSSQLiteEntityDescription* entityClass) { _entityClass = entityClass; }
    VSSQLitePredicate* predicate() const noexcept { return _predicate.get(); }
    void setPredicate(Ref<VSSQLitePredicate> predicate) { _predicate = std::move(predicate); }
    const std::vector<std::string>& orderingProperties() const noexcept { return _orderingProperties; }
    // Directions pair with the properties; a property without one is ascending.
    const std::vector<VSSQLiteOrdering>& orderingDirections() const noexcept { return _orderingDirections; }
    void setOrderingProperties(std::vector<std::string> properties) { _orderingProperties = std::move(properties); }
    void setOrderingDirections(std::vector<VSSQLiteOrdering> directions) { _orderingDirections = std::move(directions); }
    // 0: no limit.
    int64_t limitCount() const noexcept { return _limitCount; }
    void setLimitCount(int64_t count) { _limitCount = count; }
    bool returnsDistinctEntities() const noexcept { return _distinct; }
    void setReturnsDistinctEntities(bool distinct) { _distinct = distinct; }

    Ref<VSSQLiteQueryDescriptor> copy() const;
    static void obRegister(OBRegistry&);

private:
    VSSQLiteQueryDescriptor() = default;
    const VSSQLiteEntityDescription* _entityClass = nullptr;
    Ref<VSSQLitePredicate> _predicate;
    std::vector<std::string> _orderingProperties;
    std::vector<VSSQLiteOrdering> _orderingDirections;
    int64_t _limitCount = 0;
    bool _distinct = false;
};
