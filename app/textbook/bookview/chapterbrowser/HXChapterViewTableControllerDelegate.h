#pragma once
// What the chapter table asks of its owner (the chapter view): the entries,
// and what a selection, Done, a preview and its commit do. All required.

#include "platform/core/OBObject.h"

#include <cstdint>

class HXChapterViewTableController;
class HXTOCTileModelEntry;
class OBRegistry;
class UXViewController;

class HXChapterViewTableControllerDelegate {
public:
    virtual ~HXChapterViewTableControllerDelegate() = default;
    // "chapterViewTableNumberOfEntries:"
    virtual uint64_t chapterViewTableNumberOfEntries(HXChapterViewTableController* table) = 0;
    // "chapterViewTable:entryForIndex:": none past the end.
    virtual HXTOCTileModelEntry* chapterViewTable_entryForIndex(HXChapterViewTableController* table, uint64_t index) = 0;
    // "chapterViewTable:selectedEntryWithIndex:"
    virtual void chapterViewTable_selectedEntryWithIndex(HXChapterViewTableController* table, uint64_t index) = 0;
    // "chapterViewTableDoneButtonPressed:"
    virtual void chapterViewTableDoneButtonPressed(HXChapterViewTableController* table) = 0;
    // "chapterViewTable:previewViewControllerForEntryWithIndex:": none shows no preview.
    virtual Ref<UXViewController> chapterViewTable_previewViewControllerForEntryWithIndex(HXChapterViewTableController* table,
                                                                                       uint64_t index) = 0;
    // "chapterViewTable:commitPreviewViewController:forEntryWithIndex:"
    virtual void chapterViewTable_commitPreviewViewController_forEntryWithIndex(HXChapterViewTableController* table,
                                                                             UXViewController* preview, uint64_t index) = 0;
};

void obRegisterHXChapterViewTableControllerDelegate(OBRegistry& r);
