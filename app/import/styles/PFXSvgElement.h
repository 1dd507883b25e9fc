#pragma once
// One open element of an SVG definitions document: its name, its attributes by
// local name, the innermost definition element open when it was made, and the
// document being read. Definition elements act at their start and end; an
// element with an `id` caches what it defines under it.

#include "app/import/reader/PFXString.h"

#include "platform/core/OBObject.h"

#include <map>
#include <optional>
#include <string>

class OBRegistry;
class PFXSvgDefsDocument;

class PFXSvgElement : public OBObject {
public:
    // "initWithDocument:name:"
    static Ref<PFXSvgElement> makeWithDocument_name(PFXSvgDefsDocument* document, std::string name);
    void setAttribute_withValue(const std::string& name, Ref<PFXString> value);
    std::optional<std::string> valueForAttributeName(const std::string& name) const;
    virtual void start() {}
    virtual void end() {}
    // "cacheDefinition:": under the element's `id`; nothing without one.
    void cacheDefinition(Ref<OBObject> definition) const;

    const std::string& name() const noexcept { return mName; }
    PFXSvgElement* parent() const noexcept { return mParent; }
    PFXSvgDefsDocument* document() const noexcept { return mDocument; }

    static void obRegister(OBRegistry&);

    void setUp(PFXSvgDefsDocument* document, std::string name);

protected:
    PFXSvgElement() = default;

private:
    std::string mName;
    std::map<std::string, Ref<PFXString>> mAttributeCache;
    PFXSvgElement* mParent = nullptr;          // below this one on the document's stack
    PFXSvgDefsDocument* mDocument = nullptr;   // reads while its elements live
};

// The element classes make themselves this way.
template <class E>
Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument* document, std::string name) {
    Ref<E> element = adopt(new E());
    element->setUp(document, std::move(name));
    return element;
}
