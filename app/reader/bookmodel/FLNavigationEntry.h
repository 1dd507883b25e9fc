#pragma once
// What the book's table-of-contents entries, landmarks and printed pages
// share: an href from the book's root with its fragment, the document's href
// (`baseHref`), a name, the entry's place among its kind (`absoluteOrder`)
// and the book record it belongs to.

#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <string>

class DXBookInfo;
class OBEntityDescription;

class FLNavigationEntry : public OBManagedObject {
public:
    FLNavigationEntry() = default;

    std::string baseHref() { return valueForKey("baseHref").string(); }
    void setBaseHref(const std::string& v) { setValue_forKey(v, "baseHref"); }
    std::string href() { return valueForKey("href").string(); }
    // Also sets the base href: the href without its fragment.
    void setHrefAndBaseHref(const std::string& href);
    void setHref(const std::string& v) { setValue_forKey(v, "href"); }
    // Null when it has none.
    OBValue name() { return valueForKey("name"); }
    void setName(const std::string& v) { setValue_forKey(v.empty() ? OBValue() : OBValue(v), "name"); }
    int64_t absoluteOrder() { return valueForKeyAs<int64_t>("absoluteOrder"); }
    void setAbsoluteOrder(int64_t v) { setValue_forKey(v, "absoluteOrder"); }
    Ref<DXBookInfo> bookInfo();
    void setBookInfo(DXBookInfo* book);

    static void obRegister(OBRegistry&);

protected:
    // The shared attributes and the relationship to the record under `inverse`.
    static Ref<OBEntityDescription> makeEntity(std::string name, std::string inverse);
};
