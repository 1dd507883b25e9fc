#pragma once
// What style mapping and text reading know of an XHTML element: seven flags per
// name, in one table filled once and then only read. Unlisted names have none.

#include "platform/core/OBObject.h"

#include <libxml/xmlstring.h>

class OBRegistry;

class PFXElementInfo : public OBObject {
public:
    bool isBlockLevel() const noexcept { return _isBlockLevel; }
    void setIsBlockLevel(bool v) { _isBlockLevel = v; }
    bool ignoreContainedText() const noexcept { return _ignoreContainedText; }
    void setIgnoreContainedText(bool v) { _ignoreContainedText = v; }
    bool denotesList() const noexcept { return _denotesList; }
    void setDenotesList(bool v) { _denotesList = v; }
    bool denotesListItem() const noexcept { return _denotesListItem; }
    void setDenotesListItem(bool v) { _denotesListItem = v; }
    bool isItsOwnParagraph() const noexcept { return _isItsOwnParagraph; }
    void setIsItsOwnParagraph(bool v) { _isItsOwnParagraph = v; }
    bool isTableRelated() const noexcept { return _isTableRelated; }
    void setIsTableRelated(bool v) { _isTableRelated = v; }
    bool hasTextAlign() const noexcept { return _hasTextAlign; }
    void setHasTextAlign(bool v) { _hasTextAlign = v; }

    // "elementInfoForElement:": the info of a name, or none.
    static PFXElementInfo* elementInfoForElement(const xmlChar* name);

    static void obRegister(OBRegistry&);

private:
    PFXElementInfo() = default;
    friend struct PFXElementInfoTable;
    bool _isBlockLevel : 1 = false;
    bool _ignoreContainedText : 1 = false;
    bool _denotesList : 1 = false;
    bool _denotesListItem : 1 = false;
    bool _isItsOwnParagraph : 1 = false;
    bool _isTableRelated : 1 = false;
    bool _hasTextAlign : 1 = false;
};
