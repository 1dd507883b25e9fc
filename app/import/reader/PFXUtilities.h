#pragma once
// Small shared pieces of the reading framework: element predicates over the
// element flags, an archive entry test, and the pseudo-attributes of an
// `xml-stylesheet` processing instruction. The three expressions of the
// pseudo-attributes are made once per process, under a lock.

#include "app/import/reader/PFXEntryArchive.h"
#include "platform/core/OBRegularExpression.h"

#include <libxml/xmlstring.h>

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class PFXUtilities : public OBObject {
public:
    static bool elementHasTextAlign(const xmlChar* name);
    static bool elementIsTableRelated(const xmlChar* name);
    static bool elementDenotesList(const xmlChar* name);
    static bool elementDenotesListItem(const xmlChar* name);
    static bool hasEntry_inArchive(std::string_view entry, const PFXEntryArchive* archive);

    // The last match's value, without its quotes; none when nothing matches.
    static std::optional<std::string> valueForRegExpression_inProcessingInstruction(const OBRegularExpression* expression,
                                                                                     std::string_view instruction,
                                                                                     uint64_t options,
                                                                                     std::string_view attributeName);
    // A quoted value of letters, digits, space and ". - / ( ) :"; none when the pattern does not compile.
    static Ref<OBRegularExpression> createPIRegularExpressionForAttribute(std::string_view attributeName,
                                                                          uint64_t options);
    static std::optional<std::string> valueOfHrefAttributeInProcessingInstruction(std::string_view instruction);
    static std::optional<std::string> valueOfMediaAttributeInProcessingInstruction(std::string_view instruction);
    static std::optional<std::string> valueOfTypeAttributeInProcessingInstruction(std::string_view instruction);

    static void obRegister(OBRegistry&);

private:
    PFXUtilities() = default;
};
