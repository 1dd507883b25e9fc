#pragma once
// The text rep of a table-of-contents shape (its storage is an HXWPTOCStorage):
// the textbook's text rep, under a class of its own so the table of contents'
// text can be told apart.

#include "app/textbook/layout/reps/HXWPRep.h"

class OBRegistry;

class HXWPTOCRep : public HXWPRep {
public:
    static void obRegister(OBRegistry&);

private:
    HXWPTOCRep() = default;
};
