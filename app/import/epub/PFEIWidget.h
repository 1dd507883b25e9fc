#pragma once
// The base of the EPUB variant's frame, gallery and web widgets: at the start
// the paragraph break owed is written and loose text inside the widget goes to
// a scratch storage; at the end the widget info its subclass made (named in
// the element's result pairs) gets its title, caption and background, and is
// anchored inline where the text stood when the `object` began.

#include "app/import/epub/PFEIResultPairs.h"
#include "app/import/reader/PFXElementReader.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXDrawablePlacementVendor.h"

#include <string_view>

class HXWWidgetAdornmentInfo;
class OBRegistry;
class PFXHtmlReaderState;
class RVDInfo;

class PFEIWidget : public PFXElementReader, public PFXDrawablePlacementVendor {
public:
    PFXDrawablePlacement* placement() const override { return _drawablePlacement.get(); }
    const Ref<PFXDrawablePlacement>& drawablePlacement() const noexcept { return _drawablePlacement; }
    void setDrawablePlacement(Ref<PFXDrawablePlacement> placement) { _drawablePlacement = std::move(placement); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    // Subclasses set the element's result pairs first.
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // 1 "top-together", 2 "bottom", else 0.
    static int64_t _adornmentLayoutModeFromString(std::string_view value);
    Ref<HXWWidgetAdornmentInfo> _adornmentInfoWithResults_readerState(const PFEIResultPairs& results,
                                                                     PFXHtmlReaderState* state) const;
    // The first pair's result that is a widget info, or none.
    static RVDInfo* _widgetFromResults(const PFEIResultPairs& results);

    // The figure's pairs (the element's first child result), or none.
    static const PFEIResultPairs* figurePairsOfCurrentElement(PFXHtmlReaderState* state);
    // The kept text pairs plus the model under its name, as the element's result.
    static void setResultOfCurrentElement(PFXHtmlReaderState* state, std::vector<PFXXmlStackEntry::ChildPair> kept,
                                          const char* name, Ref<OBObject> model);
    // The current element's attribute as an info geometry ("affineGeometry(…)"), none when missing.
    static Ref<RVDInfoGeometry> geometryAttribute(PFXHtmlReaderState* state, const char* name);

    static void obRegister(OBRegistry&);

protected:
    PFEIWidget() = default;

private:
    Ref<PFXDrawablePlacement> _drawablePlacement;
};
