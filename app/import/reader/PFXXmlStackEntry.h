#pragma once
// One open element of a read: its names (borrowed from the element table or the
// text reader, which outlive it), its id and attributes, its reader, the result
// the reader made, the results of its children in document order, and its CFI
// path. Plain C++ inside: an ordered map of attributes and a vector of results.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/reader/PFXString.h"

#include <libxml/xmlstring.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class OBRegistry;
class PFXElementReaderInfo;
class PFXXmlStreamReaderState;

// "PFXXmlLtstr": names in xmlStrcmp order.
struct PFXXmlLtstr {
    bool operator()(const xmlChar* a, const xmlChar* b) const { return xmlStrcmp(a, b) < 0; }
};

class PFXXmlStackEntry : public OBObject {
public:
    using AttributeMap = std::map<const xmlChar*, Ref<PFXString>, PFXXmlLtstr>;
    using ChildPair = std::pair<std::string, Ref<OBObject>>;

    // "initWithParentEntry:reader:elementName:elementNamespace:cfiPath:readerState:": none without a name.
    static Ref<PFXXmlStackEntry> makeWithParentEntry(Ref<PFXXmlStackEntry> parent, Ref<PFXElementReader> reader,
                                                     const xmlChar* elementName, const xmlChar* elementNamespace,
                                                     std::string cfiPath, PFXXmlStreamReaderState* state);
    // "createFromReader:elementInfo:parentEntry:cfiPath:readerState:": the entry of the element the
    // state's text reader is on, with its attributes.
    static Ref<PFXXmlStackEntry> createFromReader(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                  Ref<PFXXmlStackEntry> parent, std::string cfiPath,
                                                  PFXXmlStreamReaderState* state);

    // "addAttributeName:withValue:": "id" becomes the element id; a later value replaces an earlier one.
    virtual void addAttributeName_withValue(const xmlChar* name, Ref<PFXString> value);
    void setElementId(const char* identifier);

    const xmlChar* xmlElementName() const noexcept { return _elementName; }
    const char* xmlElementId() const noexcept { return _hasId ? _elementId.c_str() : nullptr; }
    const xmlChar* elementNamespace() const noexcept { return _elementNamespace; }

    // "reader": the end of the delegate chain (none for a delegating reader without a delegate).
    PFXElementReader* reader() const;
    PFXElementReader* nonDelegatedReader() const noexcept { return _reader.get(); }

    PFXString* pfxStringForAttribute(const char* name) const;
    std::optional<std::string> valueForAttribute(const char* name) const;
    const char* xmlValueForAttribute(const char* name) const;
    const AttributeMap& xmlAttributes() const noexcept { return _attributes; }

    size_t childResultCount() const noexcept { return _childResults.size(); }
    const ChildPair* childPairAtIndex(size_t index) const;
    const char* childElementNameAtIndex(size_t index) const;
    OBObject* childResultAtIndex(size_t index) const;
    OBObject* firstChildResultWithElementName(const char* name) const;
    virtual void addResultFromChildEntry(const PFXXmlStackEntry* child);

    PFXXmlStackEntry* parentEntry() const noexcept { return _parent.get(); }
    PFXXmlStreamReaderState* readerState() const noexcept { return _state; }
    OBObject* result() const noexcept { return _result.get(); }
    void setResult(Ref<OBObject> result) { _result = std::move(result); }
    const std::string& cfiPath() const noexcept { return _cfiPath; }

    static void obRegister(OBRegistry&);

protected:
    PFXXmlStackEntry() = default;
    // Derived entries make themselves and let this fill in names and attributes.
    static Ref<PFXXmlStackEntry> fillFromReader(Ref<PFXXmlStackEntry> entry, Ref<PFXElementReader> reader,
                                                const PFXElementReaderInfo* info, Ref<PFXXmlStackEntry> parent,
                                                std::string cfiPath, PFXXmlStreamReaderState* state);
    void setUp(Ref<PFXXmlStackEntry> parent, Ref<PFXElementReader> reader, const xmlChar* name, const xmlChar* ns,
               std::string cfiPath, PFXXmlStreamReaderState* state);

private:
    Ref<PFXXmlStackEntry> _parent;
    PFXXmlStreamReaderState* _state = nullptr;  // the state owns the stack that owns this entry
    Ref<PFXElementReader> _reader;
    Ref<OBObject> _result;
    std::vector<ChildPair> _childResults;
    AttributeMap _attributes;
    std::string _elementId;
    bool _hasId = false;
    const xmlChar* _elementName = nullptr;
    const xmlChar* _elementNamespace = nullptr;
    std::string _cfiPath;
};
