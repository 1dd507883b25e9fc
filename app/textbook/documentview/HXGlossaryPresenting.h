#pragma once
// What presents the glossary entry, the dictionary or the look-up panel of a
// term found in a text rep: the canvas's host, asked by the canvas controller,
// the text editor and the glossary pop-over.

#include "platform/core/OBRange.h"

#include <string>

class OBObject;

class HXGlossaryPresenting {
public:
    virtual ~HXGlossaryPresenting() = default;
    // "presentGlossaryPopoverOfType:withTerm:rangeInRep:rep:": 0 the glossary entry, 1 the system dictionary,
    // 2 the look-up panel; other types do nothing.
    virtual void presentGlossaryPopoverOfType_withTerm_rangeInRep_rep(int64_t type, std::string term, OBRange range,
                                                                      OBObject* rep) = 0;
    virtual void dismissGlossaryPopoverAnimated(bool animated) = 0;  // "dismissGlossaryPopoverAnimated:"
    virtual void glossaryPopoverWasDismissed() = 0;                  // "glossaryPopoverWasDismissed"
    virtual bool isGlossaryPresented() = 0;                          // "isGlossaryPresented"
    // "replaceGlossaryPopoverWithDictionaryForTerm:", optional.
    virtual void replaceGlossaryPopoverWithDictionaryForTerm(std::string) {}
};
