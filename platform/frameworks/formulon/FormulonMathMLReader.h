#pragma once
// Reads an equation's MathML source into the kit's tree. The source comes from
// books, so what it may cost is bounded: more than kMaximumSourceLength bytes,
// kMaximumDepth levels of elements or kMaximumNodes elements gives no equation
// (logged), and the walk keeps its own stack rather than recursing.
//
// Only MathML is read: a source that is not a <math> element (TeX, plain text)
// gives none, quietly.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstddef>
#include <string_view>

class FormulonEquation;

class FormulonMathMLReader {
public:
    static constexpr size_t kMaximumSourceLength = size_t(1) << 20;
    static constexpr size_t kMaximumDepth = 256;
    static constexpr size_t kMaximumNodes = 100000;

    // The equation with the source kept as its "mSource" bytes, or none.
    static Ref<FormulonEquation> equationFromSource(std::string_view source);
    static Ref<FormulonEquation> equationFromData(const OBData& source);

    // Whether the source opens as markup (its first character after white space and a
    // byte-order mark is "<"); TeX and plain text never do.
    static bool looksLikeMarkup(std::string_view source);
};
