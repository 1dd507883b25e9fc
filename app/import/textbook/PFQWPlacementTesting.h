#pragma once
// For the placement tests: a content read whose paginated layout has numbered
// pages, page slots and a style sheet before it starts, read by the real readers.

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSStyleCache.h"
#include "app/import/styles/PFXStylesheet.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXDrawablePlacementVendor.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

namespace pfqwtest {

// An image reader for documents of the placement's own tests: it owns a placement of the state's class
// and makes one image info of the placement's geometry.
class StandInImage : public PFXElementReader, public PFXDrawablePlacementVendor {
public:
    static Ref<StandInImage> make() { return adopt(new StandInImage()); }
    PFXDrawablePlacement* placement() const override { return _placement.get(); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override {
        auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
        _placement = PFXDrawablePlacement::makeWithClass_drawable(html->drawablePlacementClass(), this);
        return _placement->mapStartElementWithState(state);
    }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override {
        auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
        PFXHtmlEntryMediaState* media = html->currentHtmlStackEntry()->currentEntryMediaState();
        Ref<RVDInfoGeometry> geometry = _placement->infoGeometry() ? _placement->infoGeometry()
                                                                   : RVDInfoGeometry::makeWithPosition_size_angle({}, {10, 10});
        media->setResult(RVDImageInfo::makeWithContext_geometry_imageData(html->rvpContext(), geometry, nullptr));
        _placement->mapEndElementWithState(state);
    }

private:
    Ref<PFXDrawablePlacement> _placement;
};

// Slots of the paginated layout: page index → slot id → its declarations ("z-index", "left" …) as numbers.
struct SlotSpec {
    uint64_t page;
    std::string slotId;
    std::map<std::string, std::pair<int64_t, std::string>> properties;
};

struct PlacedRead {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<PFQWContentState> state;
    PlacedRead(const std::string& body, uint64_t pages, const std::vector<SlotSpec>& slots, const std::string& css = {}) {
        const std::string document = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body>" +
                                     body + "</body></html>";
        Ref<HXModelContentNodeBody> paginated = hx_newNodeBodyWithContext(context.get(), false);
        Ref<HXModelContentNodeBody> flow = hx_newNodeBodyWithContext(context.get(), true);
        state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, flow, paginated,
                                                       pfxtest::MemoryArchive::make({{"c.xhtml", document}}), "c.xhtml");
        state->setPageContentWidth(PFQWContentState::kPageContentWidth);
        // The head's sheets come with the head readers: the test's sheet goes into both layouts' caches.
        for (PFQWDocOrientationState* layout : {state->paginatedState(), state->flowState()}) {
            PFSRuleDictionary rules;
            PFSFontDictionary fonts;
            PFXStylesheet::readStylesheetFromString(css.c_str(), "c.css", nullptr, rules, fonts, nullptr);
            dynamic_cast<PFSStyleCache*>(layout->styleCache().get())->addEntriesFromDictionary(&rules);
        }
        // The head makes the body's pages from these.
        auto* cache = dynamic_cast<PFSPageCache*>(state->paginatedState()->pageCache().get());
        while (cache->pageCount() < pages) cache->addPage();
        for (const SlotSpec& spec : slots) {
            while (cache->pageCount() <= spec.page) cache->addPage();
            PFSSlot* slot = cache->pageWithIndex(spec.page)->addSlotWithId(spec.slotId);
            for (const auto& [name, value] : spec.properties)
                slot->addPropertyValue_forProperty(
                    std::make_shared<PFSValueList>(PFSValueList{PFSPair::pairWithType_value(value.first, OBValue(value.second))}),
                    name);
        }
        EXPECT_TRUE(PFQWContentDocument::shared()->readWithState(state.get()));
    }
    RVWPStorage* paginatedText() const { return state->paginatedState()->bodyStorage(); }
    RVWPStorage* flowText() const { return state->flowState()->bodyStorage(); }
    HXModelContentNodeBody* paginatedBody() const { return state->paginatedState()->contentNodeBody(); }
};

}  // namespace pfqwtest
