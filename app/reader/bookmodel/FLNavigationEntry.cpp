/*
 * Builds the entity that the navigation records share and keeps an entry's two hrefs in step.
 * Values are held by the managed object under string keys, so the attribute names given in
 * makeEntity must match the keys that the accessors read and write.
 */
#include "app/reader/bookmodel/FLNavigationEntry.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBRelationshipDescription.h"

OB_REGISTERS(FLNavigationEntry);

Ref<OBEntityDescription> FLNavigationEntry::makeEntity(std::string name, std::string inverse) {
    // Each entity's objects are of the class of its own name.
    Ref<OBEntityDescription> e = OBEntityDescription::make(name, name);
    e->addAttribute("baseHref", OBStringAttributeType)->setIndexed(true);
    e->addAttribute("href", OBStringAttributeType);
    e->addAttribute("name", OBStringAttributeType);
    e->addAttribute("absoluteOrder", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addRelationship("bookInfo", "FLBookInfo", false, inverse, OBNullifyDeleteRule);
    return e;
}

void FLNavigationEntry::setHrefAndBaseHref(const std::string& href) {
    setHref(href);
    // Without a '#', find gives npos and substr keeps the whole href. "ch1.xhtml#s2" gives
    // "ch1.xhtml", while "#s2" gives an empty base href.
    setBaseHref(href.substr(0, href.find('#')));
}

Ref<DXBookInfo> FLNavigationEntry::bookInfo() { return valueForKey("bookInfo").objectAs<DXBookInfo>(); }

void FLNavigationEntry::setBookInfo(DXBookInfo* book) { setValue_forKey(OBValue(book), "bookInfo"); }

void FLNavigationEntry::obRegister(OBRegistry& r) {
    r.def<FLNavigationEntry, OBManagedObject>("FLNavigationEntry").exposed("name", &FLNavigationEntry::name);
}
