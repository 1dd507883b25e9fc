#pragma once
// How tables behave in this program: shared by every table. Cells are not edited in place
// here, and a single tap selects a cell rather than starting to edit it.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVTConfiguration : public OBObject {
public:
    static RVTConfiguration* sharedTableConfiguration();  // "sharedTableConfiguration"
    bool supportsContainedTextEditing() const noexcept { return _containedEditing; }  // "supportsContainedTextEditing"
    // Sent through the runtime, so a category over the class is heard.
    bool beginEditingOnSingleTap();                                                    // "beginEditingOnSingleTap"
    void setSupportsContainedTextEditing(bool v) noexcept { _containedEditing = v; }
    void setBeginEditingOnSingleTap(bool v) noexcept { _editOnTap = v; }

    static void obRegister(OBRegistry&);

private:
    RVTConfiguration() = default;
    bool impl_beginEditingOnSingleTap() const noexcept { return _editOnTap; }
    bool _containedEditing = false, _editOnTap = false;
};
