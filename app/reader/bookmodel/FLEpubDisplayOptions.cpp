/*
 * Reads the book's display options file into a bit mask and two image class settings. Matching
 * platforms are visited in document order and each usable option is applied at once, so later
 * values replace earlier ones. Yes-or-no options go through flag and mostly end as bits set or
 * cleared by setBit; the image class is kept as text.
 */
#include "app/reader/bookmodel/FLEpubDisplayOptions.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"

namespace {

using X = FLEpubXMLDocument;

// The match is exact, so "True" or "on" gives none, and the caller then leaves the earlier setting
// alone.
std::optional<bool> flag(const std::string& text) {
    if (text == "true" || text == "yes" || text == "1") return true;
    if (text == "false" || text == "no" || text == "0") return false;
    return std::nullopt;
}

// Clearing matters as much as setting: a later "false" has to undo an earlier "true".
void setBit(uint32_t& mask, uint32_t bit, bool on) { mask = on ? (mask | bit) : (mask & ~bit); }

}  // namespace

std::optional<FLEpubDisplayOptions> FLEpubDisplayOptions::parse(const FLEpubBookFolder& folder, Ref<OBError>* outError) {
    FLEpubDisplayOptions options;
    if (!folder.fileExists(kPath)) return options;
    Ref<FLEpubXMLDocument> document = folder.readXMLDocument(kPath, outError);
    if (!document) return std::nullopt;
    static const std::pair<std::string_view, uint32_t> bits[] = {
        {"fixed-layout", FLEpubDisplayOptionFixedLayout},
        {"obey-page-breaks", FLEpubDisplayOptionObeyPageBreaks},
        {"show-original-font-option", FLEpubDisplayOptionShowOriginalFontOption},
        {"hides-spine", FLEpubDisplayOptionHidesSpine},
        {"interactive", FLEpubDisplayOptionInteractive},
    };
    for (const X::Node* platform : X::childElements(document->root())) {
        const std::string platformName = X::attribute(platform, "name");
        if (!X::isElement(platform, "platform") || (platformName != "*" && platformName != "slabet")) continue;
        for (const X::Node* option : X::childElements(platform)) {
            if (!X::isElement(option, "option")) continue;
            const std::string name = X::attribute(option, "name");
            const std::string value = X::collapsedText(option);
            // An empty option changes nothing, so it can't reset an image class given earlier.
            if (value.empty()) continue;
            if (name == "respect-image-size-class") {
                options.respectImageSizeClass = value;
                continue;
            }
            auto on = flag(value);
            if (!on) continue;
            if (name == "respect-image-size-class-is-prefix") options.respectImageSizeClassIsPrefix = *on;
            if (name == "open-to-spread") {
                // Marks that a value was given even when it is false: "true" leaves 0x30, "false"
                // leaves 0x20, and no usable option leaves neither bit.
                options.mask |= FLEpubDisplayOptionOpenToSpreadGiven;
                setBit(options.mask, FLEpubDisplayOptionOpenToSpread, *on);
            }
            for (const auto& [optionName, bit] : bits)
                if (name == optionName) setBit(options.mask, bit, *on);
        }
    }
    // Asked once, after the loop has read the option texts; on failure the options gathered so far
    // are discarded.
    if (!document->checkTextReads(outError)) return std::nullopt;
    return options;
}
