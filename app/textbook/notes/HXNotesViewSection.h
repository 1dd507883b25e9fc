#pragma once
// One run of notes under a section title, with the chapter's title when the list spans all chapters.

#include "app/textbook/annotations/HXCachedAnnotation.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class HXNotesViewSection : public OBObject {
public:
    using Notes = std::vector<Ref<HXCachedAnnotation>>;
    static Ref<HXNotesViewSection> makeWithTitle_notes_chapterTitle(std::string title, Notes notes,
                                                                   std::optional<std::string> chapterTitle = {});

    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const Notes& notes() const noexcept { return _notes; }
    void setNotes(Notes notes) { _notes = std::move(notes); }
    const std::optional<std::string>& chapterTitle() const noexcept { return _chapterTitle; }
    void setChapterTitle(std::optional<std::string> title) { _chapterTitle = std::move(title); }
    // Same titles and the same note records, in order: a note edited since (a new record of the same
    // annotation) makes the sections differ, so the table shows the edit.
    bool isEqualToSection(const HXNotesViewSection& other) const;

    static void obRegister(OBRegistry&);

private:
    HXNotesViewSection() = default;
    std::string _title;
    Notes _notes;
    std::optional<std::string> _chapterTitle;
};

using HXNotesViewSections = std::vector<Ref<HXNotesViewSection>>;
// Equal lengths and equal sections.
bool HXNotesViewSectionsEqual(const HXNotesViewSections& a, const HXNotesViewSections& b);
