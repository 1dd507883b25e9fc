/*
 * Gathers the notes of all navigation units into one list for the notes screen. An update hands
 * the annotations to the caches, and sectionArray() later joins each unit's cached sections in
 * unit order, so it shows the state of the last update. The navigation model is held weakly and
 * serves for the chapter headings alone.
 */
#include "HXNotesViewAllChapters.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(HXNotesViewAllChapters);

Ref<HXNotesViewAllChapters> HXNotesViewAllChapters::makeWithNavigationUnits_navigationModel(std::vector<Ref<HXNavigationUnit>> units,
                                                                                           HXDocumentNavigationModel* model) {
    Ref<HXNotesViewAllChapters> a = adopt(new HXNotesViewAllChapters());
    a->_navigationUnits = std::move(units);
    a->_navigationModel = Weak<HXDocumentNavigationModel>(model);
    a->_image = UXImage::imageNamed("notes-all-chapters");
    return a;
}

std::string HXNotesViewAllChapters::title() const { return HXLocalizedString("All Chapters"); }

void HXNotesViewAllChapters::updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(
    const List& all, const List& orphaned, HXAnnotationController* controller, HXDocumentNavigationModel*) {
    // The navigation model passed in is not used; headings come from the one given at creation.
    _caches.update(_navigationUnits, all, orphaned, controller);
}

bool HXNotesViewAllChapters::hasGlossaryTerms() const {
    // Asks the lessons themselves, not the caches, so it needs no update first. It stops at the
    // first term found and is false without units.
    for (const Ref<HXNavigationUnit>& unit : _navigationUnits)
        for (const Ref<HXModelContentNode>& node : unit->nodes())
            if (node->glossaryTermExists()) return true;
    return false;
}

HXNotesViewSections HXNotesViewAllChapters::sectionArray() const {
    Ref<HXDocumentNavigationModel> model = _navigationModel.lock();
    HXNotesViewSections sections;
    for (const Ref<HXNavigationUnit>& unit : _navigationUnits) {
        // Starts empty for each unit, so no heading carries over. An identifier "3" gives "Chapter
        // 3"; without a model or an identifier the unit's sections are still added, with no
        // heading passed.
        std::optional<std::string> heading;
        // An empty identifier is none: a bare "Chapter" heads nothing.
        if (std::optional<std::string> id = model ? model->sectionIdentifierForNavigationUnit(unit.get()) : std::nullopt; id && !id->empty())
            heading = HXNotesSectionHeaderString(obStringWithFormat(HXLocalizedString("Chapter %@"), *id));
        HXNotesViewSections part = _caches.sectionsOfUnit(*unit, heading);
        sections.insert(sections.end(), part.begin(), part.end());
    }
    return sections;
}

void HXNotesViewAllChapters::obRegister(OBRegistry& r) {
    using C = HXNotesViewAllChapters;
    r.def<C, OBObject>("HXNotesViewAllChapters")
        .factory({})
        .adopts("HXNotesViewSectionProvider")
        .exposed("annotationCount", &C::annotationCount)
        .exposed("title", &C::title)
        .exposed("isAllNotes", &C::isAllNotes);
}
