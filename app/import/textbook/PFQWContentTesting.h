#pragma once
// For the content readers' tests: a textbook content document read into both
// layouts by the content state, the paginated layout's hint cursor set first
// when the test gives hint positions.

#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXReaderTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/textbook/model/HXDocumentRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pfqwtest {

struct ContentRead {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<PFQWContentState> state;

    // `body` is the body element's content; the hints prefix "h" is bound to the line-hints namespace.
    explicit ContentRead(const std::string& body, std::optional<std::vector<OBValue>> positions = std::nullopt,
                         OBData data = OBData(), const std::string& prolog = {},
                         std::map<std::string, std::string> entries = {}) {
        const std::string document = prolog + std::string("<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:h=\"") +
                                     PFXConstants::kHintsNamespace + "\"><head><title>Not counted</title></head><body>" +
                                     body + "</body></html>";
        state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                       hx_newNodeBodyWithContext(context.get(), false),
                                                       pfxtest::MemoryArchive::make(withEntry(std::move(entries), document)),
                                                       "c.xhtml");
        state->setPageContentWidth(PFQWContentState::kPageContentWidth);
        if (positions) {
            OBDictionary hints;
            hints.set("version", OBValue(1));
            hints.set("data", OBValue(std::move(data)));
            hints.set("positions", OBValue(OBArray(std::move(*positions))));
            state->paginatedState()->setLineHints(OBValue(std::move(hints)));
        }
        EXPECT_TRUE(PFQWContentDocument::shared()->readWithState(state.get()));
    }
    static std::map<std::string, std::string> withEntry(std::map<std::string, std::string> entries, std::string document) {
        entries["c.xhtml"] = std::move(document);
        return entries;
    }
    RVWPStorage* paginated() const { return state->paginatedState()->bodyStorage(); }
    RVWPStorage* flow() const { return state->flowState()->bodyStorage(); }
};

}  // namespace pfqwtest
