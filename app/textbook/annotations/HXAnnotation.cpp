/*
 * Finds an annotation's theme through the runtime, by class and selector name, and registers the
 * protocol's methods under their names. The name lookup spares this code a compile-time dependency
 * on the theme class.
 */
#include "HXAnnotation.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterAnnotationProtocol);

Ref<OBObject> HXAnnotation::theme() const {
    // Page theme 4: the one the textbook draws highlights on unless a theme provider gives another.
    static const OBSel themeSel = obSel("themeForAnnotationStyle:pageTheme:isUnderline:");
    OBClass* cls = obClassNamed("DXAnnotationTheme");
    // Without the class or the selector the caller gets null, so it must be ready to draw without
    // a theme.
    if (!cls || !obRespondsToSelector(cls, themeSel)) return nullptr;
    // The arguments follow the selector's order: style, page theme, underline.
    return obSendBoxed(cls, themeSel, {OBValue(annotationStyle()), OBValue(int64_t(4)), OBValue(annotationIsUnderline())})
        .object();
}

void obRegisterAnnotationProtocol(OBRegistry& r) {
    r.protocol("HXAnnotation")
        .required<int32_t()>("annotationType")
        .required<int32_t()>("annotationStyle")
        .required<std::string()>("annotationUuid")
        .required<OBRange()>("annotationStorageRange")
        .required<std::string()>("annotationStorageUID")
        .required<uint64_t()>("annotationAbsolutePhysicalPageIndex")
        .required<std::string()>("annotationContentNodeID")
        .required<bool()>("annotationIsOrphan")
        .required<bool()>("annotationIsBookmark")
        .required<bool()>("annotationIsPlaceholder");
}
