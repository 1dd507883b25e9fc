#pragma once
// What the pagination's stored results share: the lookup key that names the
// book, style, geometry and revision they were counted under, the 1-based
// page where the item begins, and the pagination revision. Records are
// written once per key and never changed.

#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class OBEntityDescription;

class FLPageCountRecord : public OBManagedObject {
public:
    FLPageCountRecord() = default;

    std::string lookupKey() { return valueForKey("lookupKey").string(); }
    void setLookupKey(const std::string& v) { setValue_forKey(v, "lookupKey"); }
    int32_t pageNumber() { return valueForKeyAs<int32_t>("pageNumber"); }
    void setPageNumber(int32_t v) { setValue_forKey(v, "pageNumber"); }
    // The OS build and the pagination's own revision number ("<build>-12").
    std::string paginationRevision() { return valueForKey("paginationRevision").string(); }
    void setPaginationRevision(const std::string& v) { setValue_forKey(v, "paginationRevision"); }

    static void obRegister(OBRegistry&);

protected:
    // The entity of that name with the shared attributes, the named string
    // attributes and the named 32-bit integer ones.
    static Ref<OBEntityDescription> makeEntity(const std::string& name, std::initializer_list<const char*> strings,
                                               std::initializer_list<const char*> integers);
};
