#include "HXNotesNoSearchResultsViewController.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNotesNoSearchResultsViewController);

namespace {

constexpr GFFloat kSideMargin = 10, kLineGap = 12;

Ref<UXLabel> makeLabel(GFFloat size, bool bold) {
    Ref<UXLabel> l = UXLabel::make();
    l->setFont(bold ? UXFont::boldSystemFontOfSize(size) : UXFont::systemFontOfSize(size));
    l->setTextColor(UXColor::colorWithWhite_alpha(0.4, 1));
    l->setTextAlignment(UXTextAlignmentCenter);
    l->setNumberOfLines(0);
    return l;
}

// Stacks the shown labels from the top, each as tall as its text at the width.
void stack(UXView* container, const std::vector<UXLabel*>& labels, GFFloat width) {
    GFFloat y = 0;
    for (UXLabel* l : labels) {
        if (!l || l->isHidden()) continue;
        const GFFloat h = l->sizeThatFits({width, 100000}).height;
        l->setFrame({{kSideMargin, y}, {width, h}});
        y += h + kLineGap;
    }
    GFRect f = container->frame();
    f.size.height = y;
    container->setFrame(f);
}

}  // namespace

Ref<HXNotesNoSearchResultsViewController> HXNotesNoSearchResultsViewController::make() {
    return makeController<HXNotesNoSearchResultsViewController>();
}

void HXNotesNoSearchResultsViewController::impl_loadView() {
    Ref<UXView> root = UXView::make({{0, 0}, {320, 480}});
    root->setBackgroundColor(UXColor::whiteColor());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _noResultsView = UXView::make();
    _noResultsViewHeader = makeLabel(20, true);
    _percentFoundLabel = makeLabel(15, false);
    _footerLabel = makeLabel(15, false);
    for (UXView* v : std::initializer_list<UXView*>{_noResultsViewHeader.get(), _percentFoundLabel.get(), _footerLabel.get()})
        _noResultsView->addSubview(v);
    _firstLaunchView = UXView::make();
    _firstLaunchViewHeader = makeLabel(20, true);
    _firstLaunchView->addSubview(_firstLaunchViewHeader.get());
    for (int i = 0; i < 3; ++i) {
        _steps.push_back(makeLabel(15, false));
        _firstLaunchView->addSubview(_steps.back().get());
    }
    root->addSubview(_noResultsView.get());
    root->addSubview(_firstLaunchView.get());
    setView(root.get());
}

void HXNotesNoSearchResultsViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    _firstLaunchViewHeader->setText(HXLocalizedString("Highlights and Notes"));
    const char* const steps[] = {"1. Select text in the book.", "2. Choose a highlight color.", "3. Tap the note icon to add a note."};
    for (size_t i = 0; i < _steps.size(); ++i) _steps[i]->setText(HXLocalizedString(steps[i]));
    // The texts follow the values set before the view loaded.
    setChapterIndex(_chapterIndex);
    setResults(_results);
    setFooterType(_footerType);
}

void HXNotesNoSearchResultsViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    const GFRect b = view()->bounds();
    const GFFloat width = std::max<GFFloat>(0, b.size.width - 2 * kSideMargin);
    stack(_noResultsView.get(), {_noResultsViewHeader.get(), _percentFoundLabel.get(), _footerLabel.get()}, width);
    std::vector<UXLabel*> firstLaunch{_firstLaunchViewHeader.get()};
    for (const Ref<UXLabel>& s : _steps) firstLaunch.push_back(s.get());
    stack(_firstLaunchView.get(), firstLaunch, width);
    for (UXView* face : {_noResultsView.get(), _firstLaunchView.get()}) {
        const GFFloat h = face->frame().size.height;
        face->setFrame({{0, std::round((b.size.height - h) / 2)}, {b.size.width, h}});
    }
}

UXView* HXNotesNoSearchResultsViewController::noResultsView() {
    loadViewIfNeeded();
    return _noResultsView.get();
}

UXView* HXNotesNoSearchResultsViewController::firstLaunchView() {
    loadViewIfNeeded();
    return _firstLaunchView.get();
}

void HXNotesNoSearchResultsViewController::setChapterIndex(uint64_t index) {
    _chapterIndex = index;
    if (!_noResultsViewHeader) return;
    _noResultsViewHeader->setText(HXLocalizedString(_messageType == ChapterHasNoNotes ? "No Highlights or Notes in this Chapter" : "No Results"));
}

void HXNotesNoSearchResultsViewController::setResults(uint64_t results) {
    _results = results;
    if (!_percentFoundLabel) return;
    _percentFoundLabel->setHidden(_messageType == ChapterHasNoNotes);
    if (_messageType == ChapterHasNoNotes) return;
    if (results == 0) _percentFoundLabel->setText(HXLocalizedString("No results found total"));
    else if (results == 1) _percentFoundLabel->setText(HXLocalizedString("1 result found total"));
    else _percentFoundLabel->setText(obStringWithFormat(HXLocalizedString("%lu results found total"), results));
}

void HXNotesNoSearchResultsViewController::setFooterType(int32_t type) {
    _footerType = type;
    if (type != GlossaryHint && type != NoFooter) {
        OB_REPORT("-[HXNotesNoSearchResultsViewController setFooterType:]", "Unknown No Results footer type: %d", type);
        return;
    }
    if (!_footerLabel) return;
    _footerLabel->setHidden(type == NoFooter);
    if (type == GlossaryHint) _footerLabel->setText(HXLocalizedString("Tap the Study Cards button to view this chapter’s glossary terms."));
}

void HXNotesNoSearchResultsViewController::setMessageType(int32_t type) {
    _messageType = type;
    if (type != SearchFoundNothing && type != ChapterHasNoNotes)
        OB_REPORT("-[HXNotesNoSearchResultsViewController setMessageType:]", "Unknown No Results message type: %d", type);
}

void HXNotesNoSearchResultsViewController::obRegister(OBRegistry& r) {
    using C = HXNotesNoSearchResultsViewController;
    r.def<C, UXViewController>("HXNotesNoSearchResultsViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .ivar("chapterIndex", &C::_chapterIndex)
        .ivar("results", &C::_results)
        .ivar("footerType", &C::_footerType)
        .ivar("messageType", &C::_messageType)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .exposed("noResultsView", &C::noResultsView)
        .exposed("firstLaunchView", &C::firstLaunchView)
        .exposed("setChapterIndex:", &C::setChapterIndex)
        .exposed("setResults:", &C::setResults)
        .exposed("setFooterType:", &C::setFooterType)
        .exposed("setMessageType:", &C::setMessageType);
}
