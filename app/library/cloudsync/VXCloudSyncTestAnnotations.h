/*
 * Writes an annotation through one managed object context and reads annotations back through
 * another. The reader therefore sees what was saved to the provider's store, not objects still
 * pending in the writer's context.
 */
#pragma once
// Tests: annotations made and read in a device's own annotation store.

#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <string>
#include <vector>

inline void vxAddTestAnnotation(DXAnnotationProvider* provider, const std::string& book, int32_t type, const std::string& note = {}) {
    auto context = provider->newManagedObjectContext();
    auto a = DXAnnotation::newAnnotationInContext(context.get());
    a->setAnnotationAssetID(book);
    a->setAnnotationType(type);
    // The type is also the character offset, so annotations of different types in one book get
    // different locations: type 2 gives "epubcfi(/6/4!/4/2:2)".
    a->setAnnotationLocation("epubcfi(/6/4!/4/2:" + std::to_string(type) + ")");
    a->setPlLocationRangeStart(1);
    if (!note.empty()) a->setAnnotationNote(note);
    // Without this save the new annotation would stay in this function's own context.
    provider->saveManagedObjectContext(context.get());
}

inline std::vector<Ref<DXAnnotation>> vxTestAnnotations(DXAnnotationProvider* provider, const std::string& book) {
    return DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(book, false, provider->newManagedObjectContext().get());
}
