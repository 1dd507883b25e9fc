#pragma once
// The book view and its document view are reached by name: a message is sent only when answered, and its
// result is boxed, whatever type the answering side gives it.

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <string_view>

inline OBValue hxNotesSend(OBObject* o, std::string_view selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    return o && obRespondsToSelector(o, sel) ? obSendBoxed(o, sel, args) : OBValue();
}

inline Ref<OBObject> hxNotesAsk(OBObject* o, std::string_view selector, const OBArray& args = {}) {
    return hxNotesSend(o, selector, args).object();
}

// The book view answers its root, or its document view does.
inline HXDocumentRoot* hxNotesDocumentRoot(OBObject* bookViewController) {
    Ref<OBObject> root = hxNotesAsk(bookViewController, "documentRoot");
    if (!root) root = hxNotesAsk(hxNotesAsk(bookViewController, "documentViewController").get(), "documentRoot");
    // The book view owns its root.
    return dynamic_cast<HXDocumentRoot*>(root.get());
}
