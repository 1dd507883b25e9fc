#pragma once
// For the content readers' tests: a textbook content document read into both
// layouts by the content state, the paginated layout's hint cursor set first
// when the test gives hint positions, and the hint data and "-folians-line-hints"
// properties the line-hint tests give.

#include "app/import/css/PFSPair.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXReaderTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWPresentationHintCollector.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "app/import/reader/PFXHtmlTesting.h"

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
        read(document, std::move(positions), std::move(data), std::move(entries));
    }
    // A whole document "c.xhtml" beside the entries, read for a book whose description is `book` (none: no book).
    struct Document {
        std::string text;
        std::map<std::string, std::string> entries;
        Ref<OBObject> book;
    };
    explicit ContentRead(Document document) {
        if (document.book) root->setBookDescription(document.book);
        read(document.text, std::nullopt, OBData(), std::move(document.entries));
    }
    void read(const std::string& document, std::optional<std::vector<OBValue>> positions, OBData data,
              std::map<std::string, std::string> entries) {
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

// A content document read with the paginated layout's hint cursor at the positions (see `at`).
struct HintedRead : ContentRead {
    HintedRead(const std::string& body, std::vector<OBValue> positions, OBData data = OBData())
        : ContentRead(body, std::move(positions), std::move(data)) {}
    PFQWPresentationHintCollector::IndexSet lineStarts() const {
        PFQWPresentationHintCollector* p = state->hintCollectorOfStorage(paginated())->existingHintCollectorForPresentationId("p");
        return p ? p->lineBreakIndexes() : PFQWPresentationHintCollector::IndexSet{};
    }
};

// A content document of that head and body content.
inline std::string xhtml(const std::string& head, const std::string& body) {
    return "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + head + "</head><body>" + body + "</body></html>";
}

// A page's drawables, back to front.
inline std::vector<Ref<OBObject>> zOrderOf(const HXModelPageInfo* page) {
    std::vector<Ref<OBObject>> order;
    for (uint64_t i = 0; i < page->drawablesZOrder()->drawableCount(); ++i)
        order.push_back(page->drawablesZOrder()->drawableAtZOrder(i));
    return order;
}

// The media value of the paginated layout alone, and of the flow layout alone.
inline constexpr const char* kPaginatedMedia = "paginated and (orientation:landscape)";
inline constexpr const char* kFlowMedia = "nonpaginated and (orientation:portrait)";

inline std::string linkedSheet(const std::string& href, const std::string& media = kPaginatedMedia) {
    return "<link type=\"text/css\" href=\"" + href + "\" media=\"" + media + "\"/>";
}

inline OBValue at(int64_t position, const char* idref = nullptr) {
    OBDictionary hint;
    hint.set("p", OBValue(static_cast<long long>(position)));
    if (idref) hint.set("idref", OBValue(idref));
    return OBValue(std::move(hint));
}

inline OBData records(int count) {
    std::vector<uint8_t> bytes = {'V', 'O', 'L', 'H', 0x10, 20, 0, 0};
    bytes.resize(8 + 20 * size_t(count), 0);
    return OBData(std::move(bytes));
}

// A hint file's bytes (an XML property list): `count` records, one line start at 0.
inline std::string hintFile(int version, int count) {
    OBDictionary hints;
    hints.set("version", OBValue(version));
    hints.set("data", OBValue(records(count)));
    hints.set("positions", OBValue(OBArray({at(0)})));
    std::optional<OBData> bytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(std::move(hints)), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->bytes()), bytes->length()) : std::string();
}

inline Ref<PFSPropertySet> lineHintsProperty(std::vector<std::string> values) {
    auto list = std::make_shared<PFSValueList>();
    for (std::string& value : values) list->push_back(PFSPair::pairWithType_value(0, OBValue(std::move(value))));
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    set->addPropertyValue_forProperty(list, "-folians-line-hints");
    return set;
}

// The element readers' tests: a body read with one sheet for the paginated layout and one for the flow.
inline ContentRead readWithLayoutSheets(const std::string& paginatedCss, const std::string& flowCss, const std::string& body) {
    return ContentRead(ContentRead::Document{
        xhtml(linkedSheet("p.css") + linkedSheet("f.css", kFlowMedia), body), {{"p.css", paginatedCss}, {"f.css", flowCss}}, nullptr});
}

}  // namespace pfqwtest
