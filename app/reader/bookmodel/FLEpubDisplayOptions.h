#pragma once
// The app's own display options of a book, from
// "META-INF/com.orivane.folians.display-options.xml": `platform` elements
// below the root whose `name` is "*" or "slabet" hold `option` elements whose
// `name` is one of the names below and whose text is the value. A later option
// overrides an earlier one; an unknown name or value is ignored.
//
//   "fixed-layout", "obey-page-breaks", "open-to-spread", "show-original-font-option",
//   "hides-spine", "interactive" (true or false: "true", "yes", "1" / "false", "no", "0");
//   "respect-image-size-class" (a class name), "respect-image-size-class-is-prefix" (true or false).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class FLEpubBookFolder;
class OBError;

// The bits of the record's display options.
enum FLEpubDisplayOption : uint32_t {
    FLEpubDisplayOptionFixedLayout = 0x1,
    FLEpubDisplayOptionObeyPageBreaks = 0x2,
    FLEpubDisplayOptionOpenToSpread = 0x10,      // its value, when the next bit says it was given
    FLEpubDisplayOptionOpenToSpreadGiven = 0x20,
    FLEpubDisplayOptionShowOriginalFontOption = 0x40,
    FLEpubDisplayOptionHidesSpine = 0x80,
    FLEpubDisplayOptionInteractive = 0x100,
};

struct FLEpubDisplayOptions {
    uint32_t mask = 0;
    std::string respectImageSizeClass;
    bool respectImageSizeClassIsPrefix = false;

    static constexpr std::string_view kPath = "META-INF/com.orivane.folians.display-options.xml";

    // Empty options when the book has no such file; none with an error when it does not parse.
    static std::optional<FLEpubDisplayOptions> parse(const FLEpubBookFolder& folder, Ref<OBError>* outError);
};
