/*
 * Splits the set-up into a provider, whose public fields are its answers, and an entry canvas,
 * which holds the model, the info and the canvas. The two meet in show(): it makes the info from
 * the filled body, lays out, hands the provider to the new layout and lays out again. The
 * provider's getters read the fields when called, so a field changed after show() counts from the
 * next time the layout asks.
 */
#pragma once
// Test support for the entry canvas: a screen's style provider whose every answer a test sets, and an entry
// whose body a test fills directly, shown alone on a real canvas.

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "app/textbook/glossary/layout/HXGlossaryWPLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <map>
#include <set>
#include <string>

// As an OBObject it can be passed to show() and counted by Ref; as the interface it overrides the
// typed questions the layout asks.
class THXGlossaryStyleProvider : public OBObject, public HXGlossaryEntryLayoutStyleProvider {
public:
    static Ref<THXGlossaryStyleProvider> make() {
        // The static's initialiser runs on the first call, before any instance exists, and not
        // again. Since make() is an inline member, all test files that include this header share
        // the one flag, so the class is registered once per program.
        static const bool once = [] {
            OBRegistry::shared()
                .def<THXGlossaryStyleProvider, OBObject>("THXGlossaryStyleProvider")
                .adopts(HXGlossaryEntryLayoutStyleProviderProtocol);
            return true;
        }();
        (void)once;
        return adopt(new THXGlossaryStyleProvider());
    }
    // The pop-over's answers: no footer, header and body, 15 points of padding.
    static Ref<THXGlossaryStyleProvider> popover() {
        Ref<THXGlossaryStyleProvider> p = make();
        // Replaces the default set of four. The footer flag keeps its default of false.
        p->portions = {HXGlossaryEntryPortionHeader, HXGlossaryEntryPortionBody};
        p->distances[HXGlossaryEntryDistanceBottomPadding] = 15;
        return p;
    }
    // The glossary screen's: all four portions with a footer.
    static Ref<THXGlossaryStyleProvider> screen() {
        Ref<THXGlossaryStyleProvider> p = make();
        p->footer = true;
        // Adds one key and keeps the column margin of 20 from the field's initialiser; the
        // assignment to margins below replaces that whole map instead.
        p->distances[HXGlossaryEntryDistanceBottomPadding] = 20;
        // Keys are portion numbers: portion 1 gets a top margin of 10, portion 2 gets 12, and
        // portions 3 and 4 get 60 each.
        p->margins = {{1, 10}, {2, 12}, {3, 60}, {4, 60}};
        return p;
    }

    int32_t style = HXGlossaryEntryFloatingStyleNone;
    GFRect viewFrame{{0, 0}, {320, 600}};
    GFSize contentSize{320, 600};
    std::map<int32_t, double> distances{{HXGlossaryEntryDistanceColumnMargin, 20}};
    // Empty, so the default height of each portion is 0 until a test sets one.
    std::map<int32_t, double> defaults;
    std::map<int32_t, double> margins;
    Ref<RVUColor> background = RVUColor::whiteColor();
    bool footer = false;
    std::set<int32_t> portions{1, 2, 3, 4};

    int32_t glossaryEntryLayoutFloatingStyle() override { return style; }
    GFRect glossaryEntryLayoutViewFrame() override { return viewFrame; }
    GFSize glossaryEntryLayoutContentSize() override { return contentSize; }
    double glossaryEntryLayoutValueForDistance(int32_t kind) override { return lookup(distances, kind); }
    double glossaryEntryLayoutDefaultHeightForPortion(int32_t portion) override { return lookup(defaults, portion); }
    double glossaryEntryLayoutTopMarginForPortion(int32_t portion) override { return lookup(margins, portion); }
    Ref<RVUColor> glossaryEntryLayoutBackgroundColor() override { return background; }
    bool glossaryEntryLayoutHasFooter() override { return footer; }
    bool glossaryEntryLayoutIncludePortion(int32_t portion) override { return portions.count(portion) > 0; }

private:
    THXGlossaryStyleProvider() = default;
    // A missing key reads as 0 and is not added to the map. With screen(), portion 3 has a top
    // margin of 60; with popover(), whose margins are empty, it has 0.
    static double lookup(const std::map<int32_t, double>& map, int32_t key) {
        auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    }
};

// One entry on a canvas of its own; the body is filled before the entry's info is made.
struct THXGlossaryEntryCanvas {
    // Declared first, so it is built before the entry and body taken from it and destroyed after
    // them.
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> entry;
    Ref<HXModelGlossaryEntryBody> body;
    Ref<HXGlossaryEntryInfo> info;
    Ref<RVDCanvas> canvas = RVDCanvas::make();

    explicit THXGlossaryEntryCanvas(const std::string& term = "Osmosis") {
        entry = book.add("/" + term + ".xhtml", term);
        body = entry->flushable()->body();
        // Has to come before the first storage(), which takes both its stylesheet and its default
        // paragraph style from the body.
        body->setStylesheet(RVSStylesheet::makeWithContext_canCullStyles(entry->context(), false).get());
    }
    Ref<HXWPStorage> storage(const std::string& text) const {
        const Ref<RVSStylesheet> sheet = body->stylesheet();
        return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            entry->context(), text, RVWPStorageKindTextBox, sheet.get(), sheet->defaultStyleOfKind(RVSStyleKindParagraph).get());
    }
    // Sets all four parts on each call, so leaving out the related terms or links clears what an
    // earlier call put there.
    void fill(const std::string& header, const std::string& definition, const std::string& related = {},
              const std::string& links = {}) {
        // Empty text means no storage at all, which is not the same as a storage with no text; a
        // test that wants the latter sets storage("") itself.
        auto part = [&](const std::string& text) { return text.empty() ? nullptr : storage(text); };
        body->setHeaderInfo(part(header).get());
        body->setBodyStorage(part(definition).get());
        body->setRelatedTermsInfo(part(related).get());
        body->setLinksInfo(part(links).get());
    }
    // A floating drawable at its own place; with a wrap, text keeps clear of it.
    Ref<RVDShapeInfo> addDrawable(GFRect frame, bool wraps = false) {
        Ref<RVDShapeStyle> style =
            RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(entry->context(), "Fill", nullptr, false);
        // The path's natural size equals the geometry's size, so the shape is neither stretched
        // nor turned: a 40 by 40 frame gives a 40 by 40 shape.
        Ref<RVDShapeInfo> shape = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            entry->context(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size, 0), style,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
        if (wraps) shape->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(1, 2, 0, 0));
        // Goes to the body, so drawables are added before show() makes the info from it.
        body->addFloatingInfo(shape.get());
        return shape;
    }
    // The screen's order: the engine makes the layout, then the screen gives it its provider.
    HXGlossaryEntryLayout* show(OBObject* provider) {
        info = HXGlossaryEntryInfo::makeWithEntry_body(entry.get(), entry->flushable());
        canvas->setInfosToDisplay({Ref<RVDInfo>(info.get())});
        // The first pass makes the layout object; before it there is nothing to give the provider
        // to.
        canvas->layoutIfNeeded();
        // The local variable is already in scope in its own initialiser, so this-> is needed to
        // reach the method.
        HXGlossaryEntryLayout* layout = this->layout();
        if (layout) layout->setLayoutStyleProvider(provider);
        // The second pass lets the provider's answers take effect, so frames are read after show()
        // returns.
        canvas->layoutIfNeeded();
        return layout;
    }
    HXGlossaryEntryLayout* layout() const {
        return dynamic_cast<HXGlossaryEntryLayout*>(canvas->layoutController()->layoutForInfo(info.get()));
    }
    // A missing layout gives the null rect, which a test can tell from an empty frame at the
    // origin.
    GFRect frameOf(const RVDAbstractLayout* layout) const { return layout ? layout->geometry()->frame() : GFRectNull; }
};
