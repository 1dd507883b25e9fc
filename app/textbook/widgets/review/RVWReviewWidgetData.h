#pragma once
// The stored record of one review widget in the book's user-data store: the
// widget's identifier and the page it showed last.

#include "platform/core/OBDate.h"
#include "platform/persist/OBManagedObject.h"

#include <string>

class OBRegistry;

inline constexpr const char* RVWReviewWidgetDataEntityName = "RVWReviewWidgetData";

class RVWReviewWidgetData : public OBManagedObject {
public:
    RVWReviewWidgetData() = default;

    std::string uniqueID() { return valueForKeyAs<std::string>("uniqueID"); }
    void setUniqueID(const std::string& identifier) { setValue_forKey(identifier, "uniqueID"); }
    // "currentPage": the stored page number as a plain integer, 0 when none was stored.
    int64_t currentPage();
    void setCurrentPage(int64_t page) { setValue_forKey(page, "currentPageNumber"); }
    OBDate creationDate() { return valueForKey("creationDate").date(); }
    void setCreationDate(OBDate date) { setValue_forKey(date, "creationDate"); }
    OBDate modificationDate() { return valueForKey("modificationDate").date(); }
    void setModificationDate(OBDate date) { setValue_forKey(date, "modificationDate"); }

    static void obRegister(OBRegistry&);
};
