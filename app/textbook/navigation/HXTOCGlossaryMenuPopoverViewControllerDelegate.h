#pragma once

class OBObject;

// The book's top screen, for the contents-or-glossary menu of its contents button.
class HXTOCGlossaryMenuPopoverViewControllerDelegate {
public:
    virtual ~HXTOCGlossaryMenuPopoverViewControllerDelegate() = default;
    virtual void willJumpToTOC() = 0;                   // "willJumpToTOC": the jump goes into the history first
    virtual void showTOC() = 0;                         // "showTOC"
    virtual void showGlossary(OBObject* sender) = 0;    // "showGlossary:"
    virtual bool isTOCButtonApplicable() = 0;           // "isTOCButtonApplicable"
};
