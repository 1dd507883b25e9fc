#pragma once
// Who holds the accessibility elements of a page's margin-note markers.

class DXMarginNotesController;
class OBObject;

class DXMarginNotesControllerAccessibilityDelegate {
public:
    virtual ~DXMarginNotesControllerAccessibilityDelegate() = default;
    // "accessibilityContainerForMarginNoteLayersInMarginNotesController:"
    virtual OBObject* accessibilityContainerForMarginNoteLayersInMarginNotesController(
        DXMarginNotesController* controller) = 0;
};
