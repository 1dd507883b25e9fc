#pragma once
// One section of a fetched-results controller: the objects that share a value
// at the section key path, in the fetch's order.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBManagedObject;
class OBRegistry;

class OBFetchedResultsSectionInfo : public OBObject {
public:
    static Ref<OBFetchedResultsSectionInfo> make(std::string name, std::vector<Ref<OBManagedObject>> objects);
    ~OBFetchedResultsSectionInfo() override;

    // The section key path's value as text ("" for nil, and for a controller without sections).
    const std::string& name() const noexcept { return _name; }
    // The name's first letter, upper-cased.
    std::string indexTitle() const;
    uint64_t numberOfObjects() const noexcept { return _objects.size(); }
    const std::vector<Ref<OBManagedObject>>& objects() const noexcept { return _objects; }

    static void obRegister(OBRegistry&);

private:
    OBFetchedResultsSectionInfo(std::string name, std::vector<Ref<OBManagedObject>> objects);
    std::string _name;
    std::vector<Ref<OBManagedObject>> _objects;
};
