#pragma once
// A document kind's element table: (local name, namespace) to reader class. The
// first binding of a pair wins. With fall-through, an element nobody bound is
// read through (bound on first sight, under the table's lock); without, it is
// skipped whole. Built once per process, then shared by every read.

#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXXmlStackEntry.h"

#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class PFXElementReaderDictionary : public OBObject {
public:
    // "initWithFallThroughAllowed:"
    static Ref<PFXElementReaderDictionary> makeWithFallThroughAllowed(bool allowed);

    void addEntryWithElementName(const char* name, PFXElementReaderClass mappingClass) {
        addEntryWithElementName(name, nullptr, mappingClass);
    }
    void addEntryWithElementName(const char* name, const char* ns, PFXElementReaderClass mappingClass);
    // Each of the names in the namespace to the same reader.
    void addEntriesWithElementNames(const char* ns, std::initializer_list<const char*> names, PFXElementReaderClass mappingClass) {
        for (const char* name : names) addEntryWithElementName(name, ns, mappingClass);
    }
    // "p_elementInfoForElementName:elementNamespace:": exactly that pair, or none; no lock.
    PFXElementReaderInfo* p_elementInfoForElementName(const xmlChar* name, const xmlChar* ns) const;
    // "elementInfoForElementName:elementNamespace:": the binding, made for a fall-through table.
    PFXElementReaderInfo* elementInfoForElementName(const xmlChar* name, const xmlChar* ns);
    bool allowsFallThrough() const noexcept { return _allowFallThrough; }

    static void obRegister(OBRegistry&);

private:
    explicit PFXElementReaderDictionary(bool allowed) : _allowFallThrough(allowed) {}
    void bind(const xmlChar* name, const xmlChar* ns, PFXElementReaderClass mappingClass);
    // "PFXElementReaderInfoGroup": the first info of a name, then those of other namespaces.
    struct Group {
        Ref<PFXElementReaderInfo> first;
        std::vector<Ref<PFXElementReaderInfo>> others;
    };
    std::map<const xmlChar*, Group, PFXXmlLtstr> _map;
    bool _allowFallThrough;
    std::mutex _lock;
    std::deque<std::string> _ownedNames;  // names of fall-through bindings, which outlive any text reader
};
