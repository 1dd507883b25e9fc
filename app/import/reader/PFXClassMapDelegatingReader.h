#pragma once
// Chooses the reader of an element by the value of one of its attributes (a
// subclass names the attribute, the map and a fall-through class) and hands it
// the element: the chosen reader gets the end call and answers ancestor searches.

#include "app/import/reader/PFXElementReader.h"

#include <map>
#include <span>
#include <string_view>
#include <utility>

class OBRegistry;

class PFXClassMapDelegatingReader : public PFXElementReader {
public:
    using DelegateMap = std::map<const xmlChar*, PFXElementReaderClass, bool (*)(const xmlChar*, const xmlChar*)>;

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}
    bool conformsToElementReaderDelegate() const override { return true; }
    PFXElementReader* delegate() const override { return _delegate.get(); }

    // What a subclass defines; none in the base.
    virtual const DelegateMap* delegateMap() const { return nullptr; }
    virtual const char* keyXmlAttributeName() const { return nullptr; }
    virtual PFXElementReaderClass fallThroughClass() const { return nullptr; }
    // A delegate known only by class name, asked when the map has none for the value.
    virtual const char* delegateClassNameForKey(std::string_view) const { return nullptr; }

    static bool xmlLess(const xmlChar* a, const xmlChar* b) { return xmlStrcmp(a, b) < 0; }

    // Readers known only by class name, made by a library above this one.
    using NamedDelegates = std::span<const std::pair<std::string_view, const char*>>;
    // The class the table names for the value; none for a value it does not hold.
    static const char* delegateClassNameForValue(NamedDelegates delegates, std::string_view value);
    // A reader of the class named; none while that class is not there.
    static Ref<PFXElementReader> readerOfClassNamed(const char* name);
    static void obRegister(OBRegistry&);

protected:
    PFXClassMapDelegatingReader() = default;

private:
    Ref<PFXElementReader> _delegate;
};
