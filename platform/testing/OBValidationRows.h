#pragma once
// Checks of the runtime's view of classes, as an outside validation list writes
// them: a method with its return and parameter encodings (own or inherited), a
// method the class defines itself, a class that is a kind of another, an
// instance variable with its encoding, a protocol's declared method. Each check
// answers the failures it found as lines, none when it passes.

#include <string>
#include <vector>

struct OBValidationRow {
    enum Kind { Method, ClassMethod, OwnMethod, KindOf, Ivar, ProtocolRequired, ProtocolOptional };
    Kind kind;
    const char* className;       // or protocol name
    const char* name;            // selector, superclass name or ivar name
    const char* returns = "";    // Method/ClassMethod: the return encoding ("" = not checked); Ivar: the encoding
    std::vector<const char*> arguments = {};
};

// The geometry encodings the lists write as "point", "size", "rect", "transform" and "range".
inline constexpr const char* kOBPointEncoding = "{GFPoint=dd}";
inline constexpr const char* kOBSizeEncoding = "{GFSize=dd}";
inline constexpr const char* kOBRectEncoding = "{GFRect={GFPoint=dd}{GFSize=dd}}";
inline constexpr const char* kOBTransformEncoding = "{GFAffineTransform=dddddd}";
inline constexpr const char* kOBRangeEncoding = "{_OBRange=QQ}";

std::vector<std::string> obValidationFailures(const std::vector<OBValidationRow>& rows);
