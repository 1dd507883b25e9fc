/*
 * Supplies what the XHTML state leaves to its subclasses, for a single layout: the current
 * document state, the node body that ids are recorded on, and the anchoring of text runs. HtmlRead
 * joins that state to an in-memory package and a body storage; read() then runs the document
 * through the shared XHTML kind, and text() shows what arrived in the storage. The fixture owns
 * the node body, which the state only points to, so it has to outlive any use of the state.
 */
#pragma once
// For the XHTML readers' tests: a reader state with one layout whose body
// storage and content-node body receive the document, and a read of a document
// through the XHTML document kind.

#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlDocument.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXReaderTesting.h"
#include "platform/core/OBString.h"

#include <string>

namespace pfxtest {

// The storage's text with the breaks shown: "¶" paragraph, "↵" line, "⇟" page, "⇥" column.
inline std::string shownText(RVWPStorage* storage) {
    std::string out;
    for (char16_t c : storage->u16SubstringWithRange(storage->range())) {
        // Compares UTF-16 units: 10 is the line feed and 8232 is U+2028, the line separator. An
        // "a", a 10 and a "b" are shown as "a¶b".
        if (c == 10) out += "¶";
        else if (c == 8232) out += "↵";
        else if (c == 5) out += "⇟";
        else if (c == 12) out += "⇥";
        else out += obUTF8String(std::u16string_view(&c, 1));
    }
    return out;
}

class OneLayoutState : public PFXHtmlReaderState {
public:
    using PFXHtmlReaderState::setUpWithDocumentRoot;
    PFXHtmlDocMediaState* currentHtmlDocMediaState() const override { return media.get(); }
    std::string setUniqueIdForInfo_withPostfix_fromStackEntry(const Ref<OBObject>& info, const char* postfix,
                                                              const PFXXmlStackEntry* entry) override {
        return setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(info, body, postfix, entry);
    }
    void setCfiPathForTextRun(unsigned index) override {
        // The run is anchored in the storage that the open element writes to. With no element
        // open, or no layout state on it, the call does nothing.
        if (PFXHtmlStackEntry* entry = currentHtmlStackEntry())
            if (PFXHtmlEntryMediaState* state = entry->currentEntryMediaState())
                setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(state->storage(), index, body, entry);
    }
    Ref<PFXHtmlDocMediaState> media;
    // Borrowed, and null until the fixture sets it.
    HXModelContentNodeBody* body = nullptr;
};

struct HtmlRead {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context.get(), "", RVWPStorageKindBody, sheet.get());
    Ref<OneLayoutState> state = adopt(new OneLayoutState());

    explicit HtmlRead(std::string xml = "<p/>", std::map<std::string, std::string> more = {}) {
        // Written last into the map, so the document replaces any entry of that name in the extra
        // ones.
        more["OPS/c.xhtml"] = std::move(xml);
        state->setUpWithDocumentRoot(root.get(), nullptr, "OPS/c.xhtml", MemoryArchive::make(std::move(more)));
        state->body = body.get();
        state->media = PFXHtmlDocMediaState::makeWithStorage(storage, state.get());
    }
    bool read() { return PFXHtmlDocument::shared()->readWithState(state.get()); }
    std::string text() { return shownText(storage.get()); }
};

// The text is inserted without escaping, so callers can pass markup and must keep it well-formed.
// The body follows the head as the second child element, which makes it step 4 in a CFI path.
inline std::string xhtml(const std::string& body) {
    return "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body>" +
           body + "</body></html>";
}

}  // namespace pfxtest
