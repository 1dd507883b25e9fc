/*
 * Builds sections, compares them singly or as whole lists, and registers both the section class
 * and the protocol its providers adopt.
 */
#include "HXNotesViewSection.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXNotesViewSection);

Ref<HXNotesViewSection> HXNotesViewSection::makeWithTitle_notes_chapterTitle(std::string title, Notes notes,
                                                                            std::optional<std::string> chapterTitle) {
    Ref<HXNotesViewSection> s = adopt(new HXNotesViewSection());
    s->_title = std::move(title);
    s->_notes = std::move(notes);
    s->_chapterTitle = std::move(chapterTitle);
    return s;
}

// A missing chapter title and an empty one count as different, since an optional without a value
// never equals one that holds a string.
bool HXNotesViewSection::isEqualToSection(const HXNotesViewSection& other) const {
    return _title == other._title && _chapterTitle == other._chapterTitle && _notes == other._notes;
}

bool HXNotesViewSectionsEqual(const HXNotesViewSections& a, const HXNotesViewSections& b) {
    if (a.size() != b.size()) return false;
    // The size check above keeps b[i] in range. The same object or two nulls match at once, a null
    // against a section does not, and two distinct sections are compared by content.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(a[i] && b[i] && a[i]->isEqualToSection(*b[i]))) return false;
    return true;
}

void HXNotesViewSection::obRegister(OBRegistry& r) {
    using C = HXNotesViewSection;
    // The protocol is declared here because the provider interface has no obRegister of its own.
    r.protocol("HXNotesViewSectionProvider")
        .required<uint64_t()>("annotationCount")
        .required<uint64_t()>("annotationCountForStudyCards")
        .required<std::string()>("title")
        .required<bool()>("hasGlossaryTerms")
        .required<bool()>("shouldEnableStudyButton")
        .required<bool()>("needsMigration");
    r.def<C, OBObject>("HXNotesViewSection")
        .factory({})
        .ivar("_title", &C::_title)
        .exposed("title", &C::title);
}
