#pragma once
// The study card of a glossary term: the term on the front, its definition on the back. The alphabetically
// first term lies on top. The glossary entry is reached by name ("term", "context",
// "synchronouslyLoadInfoOnComplete:" and its info's "bodyStorage").

#include "HXNoteCardInfo.h"

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class HXGlossaryNoteCardInfo : public OBObject, public HXNoteCardInfo {
public:
    static Ref<HXGlossaryNoteCardInfo> make() { return adopt(new HXGlossaryNoteCardInfo()); }

    OBObject* glossaryEntry() const noexcept { return _glossaryEntry.get(); }
    void setGlossaryEntry(OBObject* entry) { _glossaryEntry = Ref<OBObject>(entry); }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const std::string& backTitle() const noexcept { return _backTitle; }
    void setBackTitle(std::string title) { _backTitle = std::move(title); }

    uint32_t noteCardTypeSortOrder() override { return 0; }
    int64_t compareToNoteCard(HXNoteCardInfo* other) override;
    bool shouldShowWithStudyOptions(HXStudyOptions* options) override;
    bool hasBackContent() override { return true; }
    bool isEmptyCard() override { return false; }
    void populateNoteCardFront(HXNoteCardContentLayer* face) override;
    void populateNoteCardBack(HXNoteCardContentLayer* face) override;

    // The entry's term, empty when it has none.
    std::string term() const;

    static void obRegister(OBRegistry&);

private:
    HXGlossaryNoteCardInfo() = default;

    Ref<OBObject> _glossaryEntry;
    std::string _title;
    std::string _backTitle;
};
