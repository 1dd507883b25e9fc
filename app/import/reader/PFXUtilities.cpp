/*
 * Answers yes-or-no questions about elements from the shared element table, checks archives for
 * entries, and pulls href, media and type values out of processing instructions. Those values are
 * found by a regular expression that matches the name, the quotes and the value together, after
 * which the surroundings are cut off by length.
 */
#include "app/import/reader/PFXUtilities.h"

#include "app/import/reader/PFXElementInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"

#include <mutex>

OB_REGISTERS(PFXUtilities);

namespace {

// The flag to read is a template argument, so one body serves the four questions below. A null
// name or an element without info answers false.
template <bool (PFXElementInfo::*Flag)() const noexcept>
bool elementFlag(const xmlChar* name) {
    PFXElementInfo* info = name ? PFXElementInfo::elementInfoForElement(name) : nullptr;
    return info && (info->*Flag)();
}

// One shared expression per pseudo-attribute name, kept for the life of the process.
const OBRegularExpression* sharedExpression(std::string_view name) {
    static std::mutex lock;
    static Ref<OBRegularExpression> href, media, type;
    // Any name other than href and media lands in type's slot, so callers may pass only the three
    // names.
    Ref<OBRegularExpression>& slot = name == "href" ? href : name == "media" ? media : type;
    std::lock_guard hold(lock);
    if (!slot) slot = PFXUtilities::createPIRegularExpressionForAttribute(name, 0);
    // The slot is never reset once filled, so the bare pointer stays valid after the lock is
    // released.
    return slot.get();
}

}  // namespace

bool PFXUtilities::elementHasTextAlign(const xmlChar* name) { return elementFlag<&PFXElementInfo::hasTextAlign>(name); }
bool PFXUtilities::elementIsTableRelated(const xmlChar* name) {
    return elementFlag<&PFXElementInfo::isTableRelated>(name);
}
bool PFXUtilities::elementDenotesList(const xmlChar* name) { return elementFlag<&PFXElementInfo::denotesList>(name); }
bool PFXUtilities::elementDenotesListItem(const xmlChar* name) {
    return elementFlag<&PFXElementInfo::denotesListItem>(name);
}

bool PFXUtilities::hasEntry_inArchive(std::string_view entry, const PFXEntryArchive* archive) {
    // A null archive or an empty name answers false without a lookup.
    return archive && !entry.empty() && archive->entryWithName(entry) != nullptr;
}

std::optional<std::string> PFXUtilities::valueForRegExpression_inProcessingInstruction(
    const OBRegularExpression* expression, std::string_view instruction, uint64_t options,
    std::string_view attributeName) {
    if (!expression) return std::nullopt;
    auto matches = expression->matchesInString_options_range(instruction, options, {0, obUTF16Length(instruction)});
    if (matches.empty()) return std::nullopt;
    // The expression counts in UTF-16 units while substr needs bytes, hence the conversion. When
    // the attribute occurs more than once, the last match is used.
    OBRange found = obUTF8Range(instruction, matches.back().range());
    const size_t drop = attributeName.size() + 2;  // the name, "=" and the opening quote
    if (found.location == OBNotFound || found.length < drop + 1) return std::nullopt;
    // For href="a.css" the match is 12 bytes and `drop` is 6, so 12 - 6 - 1 leaves the 5 bytes of
    // a.css without the closing quote.
    return std::string(instruction.substr(found.location + drop, found.length - drop - 1));
}

Ref<OBRegularExpression> PFXUtilities::createPIRegularExpressionForAttribute(std::string_view attributeName,
                                                                             uint64_t options) {
    // The name goes into the pattern unescaped, so it must be plain text. A value needs at least
    // one character, and one with a character outside the set, such as an underscore, gives no
    // match.
    std::string pattern = std::string(attributeName) + "=[\"'][A-Za-z0-9 .\\-/\\(\\):]+[\"']";
    return OBRegularExpression::regularExpressionWithPattern_options_error(pattern, options, nullptr);
}

std::optional<std::string> PFXUtilities::valueOfHrefAttributeInProcessingInstruction(std::string_view instruction) {
    // The name is passed twice and must be the same, since its length decides how much of the
    // match is dropped.
    return valueForRegExpression_inProcessingInstruction(sharedExpression("href"), instruction, 0, "href");
}

std::optional<std::string> PFXUtilities::valueOfMediaAttributeInProcessingInstruction(std::string_view instruction) {
    return valueForRegExpression_inProcessingInstruction(sharedExpression("media"), instruction, 0, "media");
}

std::optional<std::string> PFXUtilities::valueOfTypeAttributeInProcessingInstruction(std::string_view instruction) {
    return valueForRegExpression_inProcessingInstruction(sharedExpression("type"), instruction, 0, "type");
}

void PFXUtilities::obRegister(OBRegistry& r) { r.def<PFXUtilities, OBObject>("PFXUtilities").factory(nullptr); }
