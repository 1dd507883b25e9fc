/*
 * Builds one chapter's entry for the notes screen and answers with its sections and counts. The
 * factory reads title, subtitle and thumbnail from the book's models once; afterwards the chapter
 * keeps a weak hold on its unit and nothing of the models. A refresh passes that unit and the
 * annotation lists to the node caches, and sections and counts are read back from there. When the
 * unit is gone, the refresh runs with no units and the queries answer with empty results.
 */
#include "HXNotesViewChapter.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(HXNotesViewChapter);

Ref<HXNotesViewChapter> HXNotesViewChapter::makeWithNavigationUnit_navigationModel_tocModel_chapterIndex(HXNavigationUnit* unit,
                                                                                                        HXDocumentNavigationModel* model,
                                                                                                        OBObject* tocModel, uint64_t chapterIndex) {
    Ref<HXNotesViewChapter> c = adopt(new HXNotesViewChapter());
    // Weak, so a chapter entry does not keep a unit of the book's model alive. Later uses lock it
    // and must handle null.
    c->_navigationUnit = Weak<HXNavigationUnit>(unit);
    if (model && unit) {
        c->_title = model->parentTitleForNavigationUnit(unit);
        // A missing or empty identifier leaves the subtitle unset, so no bare "Chapter " is shown;
        // identifier "3" gives "Chapter 3" where the format is untranslated.
        if (std::optional<std::string> id = model->sectionIdentifierForNavigationUnit(unit); id && !id->empty())
            c->_subtitle = obStringWithFormat(HXLocalizedString("Chapter %@"), *id);
    }
    // Null or an object of another type casts to null, which leads to the fallback picture.
    c->_image = thumbnailOfChapter(dynamic_cast<HXTOCModel*>(tocModel), chapterIndex);
    return c;
}

// The tile's notes thumbnail, else the plain picture (also past the last tile or for data that does not decode).
Ref<UXImage> HXNotesViewChapter::thumbnailOfChapter(HXTOCModel* tocModel, uint64_t chapterIndex) {
    Ref<HXTOCTileModel> tile = tocModel ? tocModel->toc_tileModelForChapterIndex(nullptr, chapterIndex) : nullptr;
    // The conditional yields a value, and binding it to the const reference keeps it alive through
    // the decoding below.
    const Ref<RVPData>& data = tile ? tile->notesThumb() : Ref<RVPData>();
    Ref<GFImage> bitmap = data ? RVDBitmapImageProvider::temporaryGFImageForImageData(data.get()) : nullptr;
    return bitmap ? UXImage::imageWithGFImage(bitmap) : UXImage::imageNamed("notes-no-image");
}

void HXNotesViewChapter::updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(
    const List& all, const List& orphaned, HXAnnotationController* controller, HXDocumentNavigationModel*) {
    Ref<HXNavigationUnit> unit = _navigationUnit.lock();
    _caches.update(unit ? std::vector<Ref<HXNavigationUnit>>{unit} : std::vector<Ref<HXNavigationUnit>>{}, all, orphaned, controller);
}

bool HXNotesViewChapter::hasGlossaryTerms() const {
    Ref<HXNavigationUnit> unit = _navigationUnit.lock();
    if (!unit) return false;
    // Stops at the first node that has a term, so the cost grows with the nodes before it.
    for (const Ref<HXModelContentNode>& node : unit->nodes())
        if (node->glossaryTermExists()) return true;
    return false;
}

HXNotesViewSections HXNotesViewChapter::sectionArray() const {
    Ref<HXNavigationUnit> unit = _navigationUnit.lock();
    return unit ? _caches.sectionsOfUnit(*unit, std::nullopt) : HXNotesViewSections{};
}

// Holds a list even when the unit is gone, an empty one; the orphans provider answers with no
// value at all.
std::optional<std::vector<Ref<HXNavigationUnit>>> HXNotesViewChapter::navigationUnits() const {
    Ref<HXNavigationUnit> unit = _navigationUnit.lock();
    return unit ? std::vector<Ref<HXNavigationUnit>>{unit} : std::vector<Ref<HXNavigationUnit>>{};
}

void HXNotesViewChapter::obRegister(OBRegistry& r) {
    using C = HXNotesViewChapter;
    r.def<C, OBObject>("HXNotesViewChapter")
        .factory({})
        .adopts("HXNotesViewSectionProvider")
        .exposed("annotationCount", &C::annotationCount)
        .exposed("annotationCountForStudyCards", &C::annotationCountForStudyCards)
        .exposed("title", &C::title)
        .exposed("hasGlossaryTerms", &C::hasGlossaryTerms)
        .exposed("shouldEnableStudyButton", &C::shouldEnableStudyButton)
        .exposed("needsMigration", &C::needsMigration);
}
