#pragma once
// "HXNoteCardInfo": the content behind one study card and its rules: its rank in the deck, whether the
// study options show it, whether it has a back, and how it fills the card's two faces.

#include <cstdint>

class HXNoteCardContentLayer;
class HXStudyOptions;

class HXNoteCardInfo {
public:
    virtual ~HXNoteCardInfo() = default;
    // Glossary 0, annotation 1, empty 2.
    virtual uint32_t noteCardTypeSortOrder() = 0;
    // −1 puts the receiver nearer the bottom of the deck.
    virtual int64_t compareToNoteCard(HXNoteCardInfo* other) = 0;
    virtual bool shouldShowWithStudyOptions(HXStudyOptions* options) = 0;
    virtual bool hasBackContent() = 0;
    virtual bool isEmptyCard() = 0;
    virtual void populateNoteCardFront(HXNoteCardContentLayer* face) = 0;
    virtual void populateNoteCardBack(HXNoteCardContentLayer* face) = 0;
};
