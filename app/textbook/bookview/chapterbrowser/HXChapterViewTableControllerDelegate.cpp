/*
 * Describes the chapter table's delegate protocol to the runtime, pairing each selector with its
 * signature.
 */
#include "HXChapterViewTableControllerDelegate.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXChapterViewTableControllerDelegate);

// These strings are not tied to the C++ interface by the compiler, so a changed method must be
// changed here too. Entries and previews appear as plain OBObject.
void obRegisterHXChapterViewTableControllerDelegate(OBRegistry& r) {
    r.protocol("HXChapterViewTableControllerDelegate")
        .required<uint64_t(OBObject*)>("chapterViewTableNumberOfEntries:")
        .required<OBObject*(OBObject*, uint64_t)>("chapterViewTable:entryForIndex:")
        .required<void(OBObject*, uint64_t)>("chapterViewTable:selectedEntryWithIndex:")
        .required<void(OBObject*)>("chapterViewTableDoneButtonPressed:")
        .required<OBObject*(OBObject*, uint64_t)>("chapterViewTable:previewViewControllerForEntryWithIndex:")
        .required<void(OBObject*, OBObject*, uint64_t)>("chapterViewTable:commitPreviewViewController:forEntryWithIndex:");
}
