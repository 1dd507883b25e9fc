#pragma once
// "HXNoteCardsControllerDelegate": told when the deck's frame changed (optional).

class HXNoteCardsController;

class HXNoteCardsControllerDelegate {
public:
    virtual ~HXNoteCardsControllerDelegate() = default;
    virtual void noteCardsControllerUpdatedTopCardFrame(HXNoteCardsController*) {}
};
