#pragma once
// A CFI string parsed: the steps through the package document (up to the "!")
// and one or two inner-path readers (two for a range); CFI strings built from
// their parts; and the walk of a package path over the parsed package document.
// CFIs come from stored and synced data: one past kMaximumLength characters, or
// holding a number past the signed 64-bit range, gives an empty reader.

#include "app/import/reader/HXCFIInnerPathReader.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;

inline constexpr std::string_view HXCFIImportErrorDomain = "com.orivane.Deskora.Compatibility.CFIImport";

class HXCFIReader : public OBObject {
public:
    static constexpr size_t kMaximumLength = 4096;

    // "initWithCFI:error:": always a reader; without "#epubcfi(/" it is empty and the error is set.
    static Ref<HXCFIReader> makeWithCFI_error(std::string_view cfi, Ref<OBError>* error = nullptr);

    void parseTerminatingStep();
    int64_t componentAtIndex_identifier(uint64_t index, std::string* identifier) const;
    uint64_t componentCount() const noexcept { return _outsidePath.size(); }
    Ref<OBObject> innerPathReader() const { return _inner; }
    Ref<OBObject> innerPathMaxRangeReader() const { return _rangeMax; }
    HXCFIInnerPathReader* inner() const noexcept { return _inner.get(); }
    HXCFIInnerPathReader* rangeMax() const noexcept { return _rangeMax.get(); }
    const std::vector<std::string>& outsidePathComponents() const noexcept { return _outsidePath; }

    // "getHrefFromNode:ns:": a manifest item's href when its media type is XHTML. `ns` is the
    // namespace URI the attributes are in; none for unqualified ones.
    static std::string getHrefFromNode(xmlNodePtr node, const char* ns = nullptr);
    // "lookupIDFrom:inManifest:ns:": the manifest item the node's "idref" names. The id is
    // compared as a value (no expression is made of it), so any text is safe.
    static xmlNodePtr lookupIDFrom_inManifest(xmlNodePtr node, xmlNodePtr manifest, const char* ns);
    // "findRefNodeFromRoot:reader:ns:manifest:": the node the package path leads to.
    static xmlNodePtr findRefNodeFromRoot(xmlNodePtr root, const HXCFIReader* reader, const char* ns,
                                          xmlNodePtr* manifest);

    static std::vector<std::string> split(std::string_view text, std::string_view separator);
    // "mergeBackArrayComponentsWithEscapeIn:desiredMaxCount:separator:"
    static std::vector<std::string> mergeBackArrayComponentsWithEscapeIn(std::vector<std::string> pieces, size_t maxCount,
                                                                         std::string_view separator);
    // "componentOfArray:atIndex:identifier:": a step's number (0 for no number).
    static int64_t componentOfArray_atIndex_identifier(const std::vector<std::string>& pieces, uint64_t index,
                                                       std::string* identifier);
    // The integer value of a text's leading number (0 for none); false when it overflows.
    static bool integerValue(std::string_view text, int64_t* value);

    static std::string cfiWithFilename(std::string file, std::string base, std::string components);
    static std::string cfiRangeWithFilename(std::string file, std::string base, std::string one, std::string two);

    static void obRegister(OBRegistry&);

private:
    HXCFIReader() = default;
    void parse(std::string_view cfi, Ref<OBError>* error);
    void clear();

    std::vector<std::string> _outsidePath;
    Ref<HXCFIInnerPathReader> _inner;
    Ref<HXCFIInnerPathReader> _rangeMax;
};
