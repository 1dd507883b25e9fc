#pragma once
// The text form of EPUB canonical fragment identifiers, as locations store and
// sync them: "epubcfi(/6/4[chap01]!/4[body01]/10/3:12)".
//
// The first step is the package's spine element, the second the spine item
// (2 × (position + 1), so the document ordinal is step / 2 − 1); "!" enters the
// document, whose steps count from its root element: even steps are element
// children, odd steps the text between them. Character offsets count UTF-16
// code units. Temporal ("~t") and spatial ("@x:y") offsets are accepted and
// dropped. Resolving a CFI against a document is the DOM side's work.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBError;

inline constexpr std::string_view FLEpubCFIErrorDomain = "FLEpubCFIErrorDomain";

enum FLEpubCFIError : int64_t {
    FLEpubCFIErrorNotACFI = 1,        // no "epubcfi(" … ")" around it
    FLEpubCFIErrorSyntax = 2,         // a character where the grammar has none
    FLEpubCFIErrorNumber = 3,         // a leading zero or a number past the limit
    FLEpubCFIErrorAssertion = 4,      // an unterminated "[", a dangling "^" or an unescaped special
    FLEpubCFIErrorSpineStep = 5,      // a missing or odd spine step, or a path outside one document
    FLEpubCFIErrorTooComplex = 6,     // past the length, step or indirection limits
};

struct FLEpubCFIStep {
    int64_t index = 0;
    std::string assertion;   // the id asserted in "[…]", unescaped; empty for none
    bool indirect = false;   // preceded by "!": enters the document the previous step names
    bool operator==(const FLEpubCFIStep&) const = default;
};

// A character offset with its optional text location assertion.
struct FLEpubCFIOffset {
    int64_t character = 0;
    std::string textBefore;
    std::string textAfter;
    char sideBias = 0;       // 'a', 'b', or 0 for none
    bool operator==(const FLEpubCFIOffset&) const = default;
};

struct FLEpubCFIPath {
    std::vector<FLEpubCFIStep> steps;
    std::optional<FLEpubCFIOffset> offset;
    bool offsetIndirect = false;  // "!:n": the offset is inside the document the last step names
    bool operator==(const FLEpubCFIPath&) const = default;
};

struct FLEpubCFI {
    // The whole path, or the common parent of a range.
    FLEpubCFIPath path;
    // The two local paths of the range form "path,start,end".
    std::optional<FLEpubCFIPath> rangeStart;
    std::optional<FLEpubCFIPath> rangeEnd;

    bool operator==(const FLEpubCFI&) const = default;

    // Null and an error of FLEpubCFIErrorDomain when the text is no CFI of one
    // document. A leading "#" is accepted.
    static std::optional<FLEpubCFI> parse(std::string_view text, Ref<OBError>* outError = nullptr);

    // "epubcfi(/S/N[idref])": the path of a whole document, ready for steps to
    // be appended (the first inner step marked indirect).
    static FLEpubCFIPath documentPath(int64_t spineStep, int64_t ordinal, std::string_view idref);
    // The CFI from a start to an end path: collapsed when they are equal, else
    // the range form split at their longest common run of steps.
    static FLEpubCFI fromPaths(const FLEpubCFIPath& start, const FLEpubCFIPath& end);

    // The library's form, without a leading "#".
    std::string string() const;

    bool isRange() const noexcept { return rangeStart.has_value(); }
    int64_t spineStep() const;
    int64_t ordinal() const;
    // The start and end as whole paths (equal when collapsed).
    FLEpubCFIPath startPath() const;
    FLEpubCFIPath endPath() const;

    // Limits that keep hostile input cheap.
    static constexpr size_t kMaxLength = 64 * 1024;
    static constexpr size_t kMaxSteps = 256;
    static constexpr size_t kMaxIndirections = 8;
    static constexpr int64_t kMaxIndex = INT32_MAX;
};
