#pragma once
// The passage of an annotation as attributed text: its selected text with some
// of the surrounding text around it (at most about the possible length of
// context in all), the selected part carrying kDXAnnotationStyleAttributeName
// with the annotation's style. Null when the annotation has no text.

#include "platform/core/OBObject.h"

#include <cstdint>

class DXAnnotation;
class GFAttributedString;

// "annotatedAttributedStringForAnnotation:withPossibleLength:"
Ref<GFAttributedString> annotatedAttributedStringForAnnotation_withPossibleLength(DXAnnotation* annotation,
                                                                                 int64_t possibleLength);
