#include "platform/frameworks/vxcommoncore/DXAnnotation+DXAttributedText.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

#include <algorithm>

Ref<GFAttributedString> annotatedAttributedStringForAnnotation_withPossibleLength(DXAnnotation* annotation,
                                                                                 int64_t possibleLength) {
    if (!annotation) return nullptr;
    const std::string selected = annotation->annotationSelectedText();
    const std::string surrounding = annotation->annotationRepresentativeText();
    const OBValue style(int64_t(annotation->annotationStyle()));
    if (selected.empty() && surrounding.empty()) return nullptr;
    if (selected.empty()) return GFAttributedString::make(surrounding);
    Ref<GFAttributedString> sel = GFAttributedString::make(selected);
    Ref<GFAttributedString> around = GFAttributedString::make(surrounding);
    const std::u16string& text = around->utf16();
    const size_t at = text.find(sel->utf16());
    if (surrounding.empty() || at == std::u16string::npos) {
        sel->addAttribute(kDXAnnotationStyleAttributeName, style, {0, sel->length()});
        return sel;
    }
    // Context before the passage takes at most a quarter of what is left; the rest follows it.
    const int64_t room = std::max<int64_t>(0, possibleLength - sel->length());
    const int64_t start = std::max<int64_t>(0, int64_t(at) - room / 4);
    const int64_t selEnd = int64_t(at) + sel->length();
    const int64_t end = std::min<int64_t>(around->length(), selEnd + (room - (int64_t(at) - start)));
    Ref<GFAttributedString> out = around->attributedSubstring({start, end - start});
    out->addAttribute(kDXAnnotationStyleAttributeName, style, {int64_t(at) - start, sel->length()});
    return out;
}

namespace {

// The whole passage: the selection within all of the surrounding text kept with it.
Ref<GFAttributedString> annotatedAttributedString(OBObject* self, OBSel) {
    auto* annotation = static_cast<DXAnnotation*>(self);
    // Context before the selection gets a quarter of the room: four times the text leaves none of it out.
    const int64_t all = int64_t(annotation->annotationRepresentativeText().size() + annotation->annotationSelectedText().size());
    return annotatedAttributedStringForAnnotation_withPossibleLength(annotation, 4 * all);
}

}  // namespace

OB_REGISTERS_FN(dxRegisterAnnotationAttributedText);

void dxRegisterAnnotationAttributedText(OBRegistry& r) {
    r.extend<DXAnnotation>().function("annotatedAttributedString", &annotatedAttributedString);
}
