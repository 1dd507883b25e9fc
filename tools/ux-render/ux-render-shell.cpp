/*
 * Applies the reader shell's own keys from a tree node to a view that already exists.
 * applyShellKeys picks one branch by the view's dynamic type and tells its caller whether a branch
 * took the view; scrubbers and tables go to helpers, the other types are set in place. For a
 * table, the JSON sections are copied into a UXRenderSearchResults, and the table then pulls its
 * counts, cells and headers from that copy. registerShellRenderClasses makes that class known to
 * the object runtime under its selector names.
 */
#include "tools/ux-render/ux-render-shell.h"

#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/reader/shell/controls/BESearchHeaderView.h"
#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"

#include <string>
#include <vector>

namespace {
// The in-book search's results: a header per section, a result cell per hit.
class UXRenderSearchResults : public OBObject, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    struct Hit {
        std::string title, excerpt, page;
        // Marks a hit without bold text. range() gives the same value for a missing or malformed
        // entry, so a cell sees one marker for both.
        OBRange bold = OBInvalidRange;
    };
    struct Section {
        std::string header;
        std::vector<Hit> hits;
    };
    // Filled completely before the table receives this source. The callbacks below index it
    // directly with the section and row the table passes, so it must not shrink while the table
    // still relies on the earlier counts.
    std::vector<Section> sections;

    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(sections.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t s) override { return int64_t(sections[size_t(s)].hits.size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* p) override {
        const std::string id(kBESearchTableViewCellResultsIdentifier);
        Ref<BESearchResultTableViewCell> cell = obCast<BESearchResultTableViewCell>(table->dequeueReusableCellWithIdentifier(id));
        // A new cell is made only when there is none to reuse, and under the same identifier that
        // was asked for, so that it can be found again later.
        if (!cell) cell = BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, id);
        const Hit& hit = sections[size_t(p->section())].hits[size_t(p->row())];
        // A reused cell still carries its previous hit, so all four values are set on both paths,
        // even when a string is empty or the range is invalid.
        cell->textLabel()->setText(hit.title);
        cell->detailTextLabel()->setText(hit.excerpt);
        cell->detailTextLabel()->setBoldRange(hit.bold);
        cell->pageNumberLabel()->setText(hit.page);
        return cell;
    }
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) override {
        return BESearchResultTableViewCell::rowHeight();
    }
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t) override { return kBESearchTableViewHeaderHeight; }
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t s) override {
        Ref<BESearchHeaderView> header = BESearchHeaderView::make();
        header->textLabel()->setText(sections[size_t(s)].header);
        return header;
    }
    // Ties each selector to the override that answers it. A further data source or delegate method
    // needs its own entry here to be reachable by selector.
    static void obRegister(OBRegistry& r) {
        using C = UXRenderSearchResults;
        r.def<C, OBObject>("UXRenderSearchResults")
            .adopts("UXTableViewDataSource")
            .adopts("UXTableViewDelegate")
            .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
            .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
            .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
            .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
            .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection);
    }
};

// Tables hold their sources weakly: each table keeps its own for the run.
const char kResultsKey = 0;

// Anything but a string becomes empty text, so a "page" written as the number 12 shows nothing,
// while "12" in quotes shows.
std::string text(const OBValue& v) { return v.isString() ? v.string() : ""; }

// Turns [location, length] into a range: [3, 5] gives location 3 and length 5. One element, three
// elements or a string among them gives OBInvalidRange.
OBRange range(const OBValue& v) {
    if (!v.isArray() || v.array().size() != 2 || !v.array()[0].isNumber() || !v.array()[1].isNumber()) return OBInvalidRange;
    const int64_t location = v.array()[0].longLongValue(), length = v.array()[1].longLongValue();
    // The sign is checked before the casts, because -1 cast to uint64_t would become a huge
    // location.
    return location < 0 || length < 0 ? OBInvalidRange : OBRange{uint64_t(location), uint64_t(length)};
}

// Sets only the keys that are present with the right type, so the control keeps its own value for
// the rest. Any direction string other than "rightToLeft" counts as left to right.
void applyScrubber(FLScrubberControl* scrubber, const OBValue& d) {
    if (d["layoutDirection"].isString())
        scrubber->setLayoutDirection(d["layoutDirection"].string() == "rightToLeft" ? UXUserInterfaceLayoutDirectionRightToLeft
                                                                                      : UXUserInterfaceLayoutDirectionLeftToRight);
    if (d["pageCount"].isNumber()) scrubber->setPageCount(d["pageCount"].longLongValue());
    if (d["pageNumber"].isNumber()) scrubber->setPageNumber(d["pageNumber"].longLongValue());
    // Comes after the page number, so when a tree gives both, the explicit progress is the later
    // call.
    if (d["readingProgress"].isNumber()) scrubber->setValue(d["readingProgress"].doubleValue());
    if (d["loadingProgress"].isNumber()) scrubber->setProgress(d["loadingProgress"].doubleValue());
}

void applySearchResults(UXTableView* table, const OBValue& d) {
    Ref<UXRenderSearchResults> source = adopt(new UXRenderSearchResults());
    for (const auto& s : d["searchResults"].array()) {
        UXRenderSearchResults::Section section{text(s["header"]), {}};
        for (const auto& h : s["results"].array())
            section.hits.push_back({text(h["title"]), text(h["excerpt"]), text(h["page"]), range(h["boldRange"])});
        source->sections.push_back(std::move(section));
    }
    // The association holds the lasting reference. Without it the local one would be the last, and
    // the source would be gone once this function returns, leaving the table nothing to ask.
    obSetAssociatedObject(table, &kResultsKey, OBValue(Ref<OBObject>(source)));
    table->setDataSource(source.get());
    table->setDelegate(source.get());
}
}  // namespace

// The first five types answer true even when none of their keys are present. A table answers true
// only with a "searchResults" array; otherwise it falls through to false.
bool applyShellKeys(UXView* view, const OBValue& d) {
    if (auto* scrubber = dynamic_cast<FLScrubberControl*>(view)) {
        applyScrubber(scrubber, d);
    } else if (auto* callout = dynamic_cast<FLScrubberCalloutView*>(view)) {
        if (d["title"].isString()) callout->title()->setText(d["title"].string());
        if (d["subtitle"].isString()) callout->subtitle()->setText(d["subtitle"].string());
    } else if (auto* label = dynamic_cast<BESearchResultLabel*>(view)) {
        label->setNumberOfLines(0);
        // Set without a type check, unlike the titles above: a missing excerpt clears the label.
        // The range follows the text because it counts positions within it.
        label->setText(text(d["excerpt"]));
        label->setBoldRange(range(d["boldRange"]));
    } else if (auto* button = dynamic_cast<FLToolbarButton*>(view)) {
        if (d["title"].isString()) button->setTitle_forState_allowAnimation(d["title"].string(), UXControlStateNormal, false);
        // Runs even without a "title". The tint is read at this moment, so it has to be set on the
        // button before this call to show in the title.
        button->setTitleColor_forState(button->tintColor(), UXControlStateNormal);
    } else if (auto* line = dynamic_cast<BEHairlineDividerView*>(view)) {
        if (d["horizontal"].isBool()) line->setHorizontal(d["horizontal"].boolValue());
        Ref<GFColor> c = d["dividerColor"].isString() ? GFColor::makeWithHexString(d["dividerColor"].string()) : nullptr;
        // A missing colour key or a string that yields no colour leaves the divider's present
        // colour alone.
        if (c) line->setDividerColor(UXColor::colorWithGFColor(c));
    } else if (auto* table = dynamic_cast<UXTableView*>(view); table && d["searchResults"].isArray()) {
        applySearchResults(table, d);
    } else {
        return false;
    }
    return true;
}

void registerShellRenderClasses(OBRegistry& r) { UXRenderSearchResults::obRegister(r); }
