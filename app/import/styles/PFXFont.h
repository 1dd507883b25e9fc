#pragma once
// Font properties of an element's CSS (size, family, style, variant, weight,
// colour, the `font` shorthand) and of the HTML `font` element, written into an
// engine property map. Operations that take an index look at the value there
// and, when they take it, write the property and move the index past it.
//
// Book values are bounded: a size that is not finite or not above 0 is not
// written, one above kMaximumFontSize is held there; the process-wide cache of
// family names holds at most kMaximumCachedFontNames (past that, names are
// resolved each time).

#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBRegistry;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;
class RVSPropertyMap;

class PFXFont : public OBObject {
public:
    static constexpr double kMaximumFontSize = 1000;
    static constexpr size_t kMaximumCachedFontNames = 4096;
    enum Property : int32_t { kFontName = 16, kFontSize = 17, kFontColor = 18, kBold = 19, kItalic = 20, kCapitalization = 21 };

    static void mapFontName_to_index_stackEntry(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index,
                                                const PFXHtmlStackEntry* entry);
    static void mapFontStyle_to_index(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index);
    static void mapFontVariant_to_index(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index);
    static void mapFontWeight_to_index(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index);
    static void mapFontSize_to_parentFontSize_index(const PFSValueListRef& values, RVSPropertyMap* map, double& size,
                                                    size_t& index);
    static void mapFontShorthand_to_parentFontSize_stackEntry(const PFSValueListRef& values, RVSPropertyMap* map,
                                                              double& size, const PFXHtmlStackEntry* entry);
    // The element's font size in points.
    static double mapFontProperties_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                  const PFXHtmlStackEntry* entry);
    static void mapFontTagTo_stackEntry(RVSPropertyMap* map, const PFXHtmlStackEntry* entry);

    // A size as written: none when not finite or not above 0, else at most kMaximumFontSize.
    static std::optional<double> boundedFontSize(double size);
    // The engine font name of a family the book or the system has; none when neither has it.
    static std::optional<std::string> postScriptNameForFamilyName(const PFXHtmlReaderState* state, const std::string& family);
    // The resolved name of a written family, through the process's cache.
    static std::string resolvedFontName(const PFXHtmlReaderState* state, const std::string& written);
    static size_t cachedFontNameCount();

    static void obRegister(OBRegistry&);

private:
    PFXFont() = default;
};
