/*
 * Holds one dictionary keyed by attribute name, with typed getters and setters as thin views over
 * it. The named setters all go through setValueForAttribute, so its rule for null values covers
 * them too. PSSearchIndexStore saves the dictionary whole with the item and copies the title,
 * display name, contributors and content description into its text table; a query matches those
 * four and no other attribute.
 */
#pragma once
// What the device search knows of one item: named attributes of an item content type.
// Stored as a property-list dictionary; the text attributes are also searchable.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;

class PSSearchAttributeSet : public OBObject {
public:
    // "initWithItemContentType:"
    static Ref<PSSearchAttributeSet> initWithItemContentType(std::string contentType);
    static Ref<PSSearchAttributeSet> makeWithDictionary(OBDictionary attributes);

    OBValue valueForAttribute(std::string_view name) const { return _attributes[name]; }
    // A null value removes the attribute.
    void setValueForAttribute(std::string name, OBValue value);
    // Refers to the live dictionary: later setter calls show through it, and it must not outlive
    // the set.
    const OBDictionary& attributes() const noexcept { return _attributes; }

    std::string itemContentType() const { return _attributes["itemContentType"].string(); }
    std::string title() const { return _attributes["title"].string(); }
    std::string displayName() const { return _attributes["displayName"].string(); }
    std::string contentDescription() const { return _attributes["contentDescription"].string(); }
    std::vector<std::string> contributors() const;

    void setTitle(std::string v) { setValueForAttribute("title", std::move(v)); }
    void setDisplayName(std::string v) { setValueForAttribute("displayName", std::move(v)); }
    // Writes a key of its own, so itemContentType() still gives the type set at creation.
    void setContentType(std::string v) { setValueForAttribute("contentType", std::move(v)); }
    void setLastUsedDate(OBDate v) { setValueForAttribute("lastUsedDate", v); }
    void setAddedDate(OBDate v) { setValueForAttribute("addedDate", v); }
    void setLanguages(std::vector<std::string> v) { setValueForAttribute("languages", strings(v)); }
    void setContributors(std::vector<std::string> v) { setValueForAttribute("contributors", strings(v)); }
    void setIdentifier(std::string v) { setValueForAttribute("identifier", std::move(v)); }
    void setRelatedUniqueIdentifier(std::string v) { setValueForAttribute("relatedUniqueIdentifier", std::move(v)); }
    void setGenre(std::string v) { setValueForAttribute("genre", std::move(v)); }
    void setContainerOrder(OBValue v) { setValueForAttribute("containerOrder", std::move(v)); }
    void setContainerTitle(std::string v) { setValueForAttribute("containerTitle", std::move(v)); }
    void setContainerDisplayName(std::string v) { setValueForAttribute("containerDisplayName", std::move(v)); }
    void setContainerIdentifier(std::string v) { setValueForAttribute("containerIdentifier", std::move(v)); }
    void setStoreItemIdentifier(OBValue v) { setValueForAttribute("storeItemIdentifier", std::move(v)); }
    // A property list has no URL type, so the absolute string is stored. A null URL turns into a
    // null value, which removes the attribute.
    void setThumbnailURL(const Ref<OBURL>& v) { setValueForAttribute("thumbnailURL", v ? OBValue(v->absoluteString()) : OBValue()); }
    void setContentDescription(std::string v) { setValueForAttribute("contentDescription", std::move(v)); }

    static void obRegister(OBRegistry&);

private:
    explicit PSSearchAttributeSet(OBDictionary attributes) : _attributes(std::move(attributes)) {}
    static OBValue strings(const std::vector<std::string>& v);
    // Values must be ones a property list can hold: the store serialises this dictionary when it
    // indexes the item, and a failure there undoes the whole group of changes being applied.
    OBDictionary _attributes;
};
