#pragma once
// CSS values and attribute strings read as colours, point lengths, angles,
// fractions, booleans and typed strings: the conversions of boxes, strokes,
// columns and shadows (a pixel is 72/132 of a point here). Book values are
// outside input: a length or fraction that would not be finite is 0.

#include "app/import/css/PFSPair.h"

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;
class PFXHtmlReaderState;
class RVUColor;

class PFXStyleUtilities : public OBObject {
public:
    enum Kind : int64_t {
        kString = 263, kIdent = 264, kHash = 265, kCM = 281, kMM = 282, kIN = 283, kPT = 284, kPC = 285,
        kDeg = 286, kRad = 287, kGrad = 288, kPercentage = 295, kNumber = 296, kURI = 297, kFunction = 298,
    };
    static constexpr double kPointsPerPixel = 72.0 / 132.0;
    static constexpr size_t kColorCacheCapacity = 10;

    // The leading number of the text as a C library reads it; 0 when none or not finite.
    static double doubleValue(std::string_view text);
    static int64_t integerValue(std::string_view text);

    static Ref<RVUColor> colorInArray(const PFSValueListRef& values);
    static double colorComponentFromPair(const PFSPair& pair);
    static Ref<RVUColor> htmlPairToColor(const PFSPair& pair);
    static Ref<RVUColor> htmlStringToColor(std::string_view text);
    static int xmlChar2HexDigit(char c);

    static double pointLengthInPair_readerState(const PFSPair& pair, const PFXHtmlReaderState* state);
    static double pointLengthInArray_readerState(const PFSValueListRef& values, const PFXHtmlReaderState* state);
    static double pointLengthInString_readerState(std::string_view text, const PFXHtmlReaderState* state);
    static double angleInDegreesInPair_readerState(const PFSPair& pair, const PFXHtmlReaderState* state);
    static double percentageWidthInPair_readerState(const PFSPair& pair, const PFXHtmlReaderState* state);
    static double percentageWidthInArray_readerState(const PFSValueListRef& values, const PFXHtmlReaderState* state);
    // Not a number unless the text ends with "%" (or the pair is a percentage).
    static double percentageStringToFraction(std::string_view text);
    static double percentageInPair(const PFSPair& pair);

    // Raise "Malformed pair" (the generic exception) for a pair of another kind than expected (0: any).
    static std::string stringInPair_expectedType(const PFSPair& pair, int64_t kind);
    static std::string stringInPair(const PFSPair& pair) { return stringInPair_expectedType(pair, kString); }
    static std::string numberStringInPair(const PFSPair& pair) { return stringInPair_expectedType(pair, kNumber); }
    static std::string identValueInPair(const PFSPair& pair) { return stringInPair_expectedType(pair, kIdent); }
    // Raises "Not a bool pair" for a pair neither a number nor an identifier.
    static bool boolValueInPair(const PFSPair& pair);
    static std::string uriValueInPair(const PFSPair& pair);
    static int64_t integerValueInPair(const PFSPair& pair);

    static void obRegister(OBRegistry&);

private:
    PFXStyleUtilities() = default;
};
