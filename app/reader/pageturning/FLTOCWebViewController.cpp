/*
 * Shows the contents as a web page of vertical columns, filled from a template and then steered by
 * scripts. A layout pass reads the entries, htmlMarkup() turns them into _tocData and HTML, and
 * loadHTML() hands that to the web view; when the load ends, installJavaScript() gives the page
 * its chapters and takes back its size for centring. Later reloads change the style sheet and
 * labels in place, unless the number of entries changed. _tocData is the shared record of what the
 * page shows, and the lookups by page and href read it. Taps and previews come back as "row-N"
 * addresses, which rowForURL() turns into entry indexes.
 */
#include "FLTOCWebViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/web/view/UXWebView.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(FLTOCWebViewController);

namespace {
const OBLog& tocLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "directory");
    return *log;
}


// Alpha is dropped, and a missing colour becomes black, so the template gets a usable value
// without a theme. A green of 122/255 comes out as 7A.
std::string hexOf(const UXColor* color) {
    if (!color || !color->gfColor()) return "#000000";
    const GFRGBA c = color->gfColor()->rgba();
    // Room for "#", six hex digits and the closing null; components are expected to lie between 0
    // and 1.
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", int(std::lround(c.red * 255)), int(std::lround(c.green * 255)),
                  int(std::lround(c.blue * 255)));
    return out;
}

// Rounds to whole pixels, halves away from zero: 16.5 gives "17px".
std::string pixels(double value) { return std::to_string(std::lround(value)) + "px"; }

// A CSS font-family list of the font's own name and its family; the fallback when there is no font.
std::string fontFamilyList(const UXFont* font) {
    if (!font) return "\"DejaVu Sans\", sans-serif";
    return "\"" + font->fontName() + "\", \"" + font->familyName() + "\"";
}

std::string fontSize(const UXFont* font, double fallback) { return pixels(font ? font->pointSize() : fallback); }

// The page (a bundle resource): entries as columns from right to left, each with its page label, and the
// functions the controller calls. Parsed once.
DXMinimalTemplate* verticalTOCTemplate() {
    // A failure is kept as well: when the resource is missing or does not parse, null stays for
    // the life of the process and htmlMarkup() returns an empty page.
    static const Ref<DXMinimalTemplate> parsed = [] {
        OBBundle* bundle = OBBundle::bundleForClass(obClassOf<FLTOCWebViewController>());
        const std::string path = bundle ? bundle->pathForResource("BEVerticalTOC.html", "tmpl") : std::string();
        if (path.empty()) {
            tocLog().error("Couldn't get the vertical contents template");
            return Ref<DXMinimalTemplate>();
        }
        Ref<OBError> error;
        Ref<DXMinimalTemplate> t = DXMinimalTemplate::makeWithURL_error(OBURL::fileURLWithPath(path), &error);
        if (!t) tocLog().error("Couldn't parse the vertical contents template: %@", error ? error->description() : std::string());
        return t;
    }();
    return parsed.get();
}

// An empty string means the value could not be written; callers test for that before they build a
// script from it.
std::string prettyJSON(const OBValue& value) {
    const std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(value, OBJSONWritingPrettyPrinted, nullptr);
    return data ? data->toString() : std::string();
}

OBValue parsedJSON(const std::string& text) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 0, nullptr);
}

// The book's own rules for its entry ids; nothing that could close the style element.
std::string idCssRules(DXBookInfo* book) {
    std::string rules = book && book->tocIdCssRules().isString() ? book->tocIdCssRules().string() : std::string();
    // Dropping the character also matters to updatePageStylesheet(), which cuts the sheet at the
    // first "</style>" it meets.
    std::erase(rules, '<');
    return rules;
}
}  // namespace

FLTOCWebViewController::~FLTOCWebViewController() {
    // Both the previewing context and the web view may be held elsewhere, so they are cut loose
    // from this controller before it goes.
    if (_linkPreviewingContext) _linkPreviewingContext->invalidate();
    if (_webView) _webView->setDelegate(nullptr);
}

void FLTOCWebViewController::impl_loadView() {
    // The 400 by 400 size is provisional: the root view stretches with its parent, and
    // centerWebView() sets the web view's frame at layout.
    Ref<UXView> root = UXView::make({{0, 0}, {400, 400}});
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _webView = UXWebView::makeWithFrame({{0, 0}, {400, 400}});
    _webView->setBackgroundColor(UXColor::clearColor());
    _webView->setOpaque(false);
    _webView->setDelegate(this);
    _webView->setAllowsLinkPreview(true);
    root->addSubview(_webView.get());
    setView(root.get());
    observeContentSizeCategory();
}

void FLTOCWebViewController::impl_viewDidLoad() {
    // The check on the context keeps a second call from registering the web view twice. The web
    // view is both the delegate and the source of the previews.
    if (_webView && !_linkPreviewingContext)
        _linkPreviewingContext = registerForPreviewingWithDelegate_sourceView(_webView.get(), _webView.get());
}

Ref<UXViewController> FLTOCWebViewController::uiWebView_previewViewControllerForURL(UXWebView*, OBURL* url) {
    const int64_t row = rowForURL(url);
    // chapterAtRow() refuses -1, a row past the end and an entry without a chapter, so the index
    // below is in range.
    if (!chapterAtRow(row)) return nullptr;
    return previewViewControllerForEntry(entries()[size_t(row)]);
}

void FLTOCWebViewController::uiWebView_commitPreview(UXWebView*, UXViewController* preview) { commitPreviewViewController(preview); }

// Null covers both a row outside the entries and an entry that has no chapter.
OBObject* FLTOCWebViewController::chapterAtRow(int64_t row) const {
    return row >= 0 && size_t(row) < entries().size() ? entries()[size_t(row)].chapter.get() : nullptr;
}

void FLTOCWebViewController::impl_viewDidLayoutSubviews() {
    if (!_webView) return;
    // Centring comes before the book check, so the web view gets its frame even while there is no
    // book to show.
    centerWebView();
    if (!book()) return;
    reloadEntries();
    // Layout can run many times; the page is loaded again just when nothing was loaded yet or the
    // number of entries differs.
    if (!_htmlLoaded || !showsEntries()) loadHTML();
}

// Compares counts, not contents. Before the first htmlMarkup() there is no chapters array, so the
// answer is false.
bool FLTOCWebViewController::showsEntries() const {
    const OBValue& shown = _tocData["chapters"];
    return shown.isArray() && shown.array().size() == entries().size();
}

void FLTOCWebViewController::impl_reload() {
    reloadEntries();
    // Before the first load there is no page to update; the next layout pass makes it from the
    // entries just read.
    if (!_htmlLoaded) return;
    // Other entries than the page shows (the book's contents read after the first load): made again.
    if (!showsEntries()) return loadHTML();
    // The sheet goes first because it runs htmlMarkup(), which replaces _tocData; the label update
    // then works on that new record.
    updatePageStylesheet();
    updatePageNumberStrings();
}

// Chooses in order: an ellipsis for a page not known or below 1, the reader's own title, then the
// plain number. Page 7 reads "vii" if the reader says so and "7" if its title is empty or not a
// string.
std::string FLTOCWebViewController::pageLabel(int64_t pageNumber) {
    if (pageNumber == NotFoundPage || pageNumber < 1) {
        return OBBundle::localizedStringForClass(obClassOf<FLTOCWebViewController>(), "TOCUnpaginatedEllipsis", "…");
    }
    static const OBSel titleSel = obSel("directoryContent:pageTitleForPageNumber:");
    OBObject* reader = directoryDelegate();
    if (reader && obRespondsToSelector(reader, titleSel)) {
        const OBValue title = obSendBoxed(reader, titleSel, {OBValue(static_cast<OBObject*>(this)), OBValue(pageNumber)});
        if (title.isString() && !title.string().empty()) return title.string();
    }
    return std::to_string(pageNumber);
}

// Rebuilds _tocData as a side effect, even when the template then fails and the result is empty.
// Callers that want just the text still change what the chapter lookups see.
std::string FLTOCWebViewController::htmlMarkup() {
    if (entries().empty()) reloadEntries();
    VXTheme* theme = this->theme();
    OBArray chapters;
    int64_t i = 0;
    for (const Entry& entry : entries()) {
        OBDictionary chapter;
        // The number is the entry's index, and rowForURL() reads it back from a tapped link. The
        // third entry gets href "row-2" and id "li2".
        chapter.set("href", OBValue("row-" + std::to_string(i)));
        chapter.set("title", OBValue(entry.title));
        chapter.set("pageNumber", OBValue(entry.excludedFromSample ? std::string() : pageLabel(entry.pageNumber)));
        // Kept as a number beside the label, since chapterIndexForPageNumber() compares pages and
        // a label may be "vii".
        chapter.set("pageInteger", OBValue(entry.pageNumber));
        chapter.set("class", OBValue("indentation" + std::to_string(entry.indentation) + (entry.excludedFromSample ? " notPageExists" : "")));
        chapter.set("id", OBValue("li" + std::to_string(i)));
        chapter.set("rowIndex", OBValue(i));
        chapter.set("indentationLevel", OBValue(entry.indentation));
        chapters.push_back(OBValue(std::move(chapter)));
        ++i;
    }
    const GFEdgeInsets insets = contentInsets();
    // Must run before the chapter fonts are read below, so that they match the current theme,
    // device and orientation.
    establishChapterFonts();
    const Ref<UXFont> pageFont = pageLabelFont();
    // In vertical-rl writing a line starts at the top, so the "left" indents are built on the top
    // inset: with an inset of 20 the three levels start at 20, 36 and 52 pixels.
    _tocData = OBDictionary{{"toc_writing_mode", OBValue("vertical-rl")},
                            {"chapters", OBValue(std::move(chapters))},
                            {"idCssRules", OBValue(idCssRules(book()))},
                            {"textHighlightColor", OBValue(hexOf(selectedTextColor().get()))},
                            {"dividerImageURI", OBValue(hairlineImageURIWithColor_horizontal(dividerColor().get(), false))},
                            {"textNotPageExistsColor", OBValue(hexOf(UXColor::grayColor().get()))},
                            {"chapterTopLevelFontFamily", OBValue(fontFamilyList(chapterTopLevelFont()))},
                            {"chapterTopLevelFontSize", OBValue(fontSize(chapterTopLevelFont(), 20))},
                            {"chapterSubLevelFontFamily", OBValue(fontFamilyList(chapterSubLevelFont()))},
                            {"chapterSubLevelFontSize", OBValue(fontSize(chapterSubLevelFont(), 17))},
                            {"pageLabelFontFamily", OBValue(fontFamilyList(pageFont.get()))},
                            {"pageLabelFontSize", OBValue(fontSize(pageFont.get(), 14))},
                            {"themeContentBackgroundColor", OBValue(hexOf(theme ? theme->contentBackgroundColor().get() : nullptr))},
                            {"textColor", OBValue(hexOf(theme ? theme->contentTextColor().get() : nullptr))},
                            {"pageNumberTextColor", OBValue(hexOf(theme ? theme->tocPageNumberTextColor().get() : nullptr))},
                            {"selectedBackgroundColor", OBValue(hexOf(theme ? theme->cellHighlightBackColor().get() : nullptr))},
                            {"leftIndentZero", OBValue(pixels(insets.top))},
                            {"leftIndentOne", OBValue(pixels(insets.top + 16))},
                            {"leftIndentTwo", OBValue(pixels(insets.top + 32))},
                            {"rightContentInset", OBValue(pixels(insets.right))},
                            {"rightIndent", OBValue(pixels(34))}};
    Ref<OBError> error;
    DXMinimalTemplate* page = verticalTOCTemplate();
    const std::optional<std::string> html = page ? page->evaluateWithData_error(OBValue(_tocData), &error) : std::nullopt;
    if (!html) tocLog().error("the vertical contents page could not be made");
    return html ? *html : std::string();
}

// Starts the load; the scripts wait for webViewDidFinishLoad(), as the page's functions do not
// exist before then.
void FLTOCWebViewController::loadHTML() {
    if (!_webView) return;
    const std::string html = htmlMarkup();
    _webView->loadHTMLString_baseURL(html, nullptr);
    // Set when the load is handed over, not when it ends, so a layout pass in between does not
    // start another one.
    _htmlLoaded = true;
}

// Gives an empty string without a web view. Several callers treat an empty answer as failure, so
// the page functions they call have to return some text.
std::string FLTOCWebViewController::run(const std::string& script) {
    return _webView ? _webView->stringByEvaluatingJavaScriptFromString(script) : std::string();
}

bool FLTOCWebViewController::installJavaScript() {
    const std::string chapters = prettyJSON(_tocData["chapters"]);
    if (chapters.empty()) return false;
    // The JSON text doubles as a script literal, so titles with quotes arrive escaped. The answer
    // is expected to be JSON with a width and a height.
    const std::string size = run("setupTOCWithChapters(" + chapters + ");");
    const OBValue answer = size.empty() ? OBValue() : parsedJSON(size);
    if (!answer.isDictionary()) {
        tocLog().error("installJavaScript error: the page gave no size");
        return false;
    }
    _contentSize = {double(answer["width"].longLongValue()), double(answer["height"].longLongValue())};
    // The content width is known just now, so the frame is settled first and the current entry is
    // scrolled to afterwards.
    centerWebView();
    // Called for its effect, marking and scrolling to the reader's chapter; the id it returns is
    // not needed here.
    elementIdForCurrentNode();
    return true;
}

void FLTOCWebViewController::webViewDidFinishLoad(UXWebView*) {
    if (!installJavaScript()) tocLog().error("Error encountered installing scripts into vertical toc.");
}

// Sends new labels to the page and writes the same values into _tocData, so that finding the
// current chapter uses the new page numbers too.
void FLTOCWebViewController::updatePageNumberStrings() {
    reloadEntries();
    OBArray labels, chapters = _tocData["chapters"].isArray() ? _tocData["chapters"].array() : OBArray();
    for (size_t i = 0; i < entries().size(); ++i) {
        const std::string label = pageLabel(entries()[i].pageNumber);
        labels.push_back(OBValue(label));
        // The entries were just read again and may outnumber the recorded chapters; the extra ones
        // have no record to change.
        if (i < chapters.size() && chapters[i].isDictionary()) {
            OBDictionary chapter = chapters[i].dictionary();
            chapter.set("pageNumber", OBValue(label));
            chapter.set("pageInteger", OBValue(entries()[i].pageNumber));
            chapters[i] = OBValue(std::move(chapter));
        }
    }
    _tocData.set("chapters", OBValue(std::move(chapters)));
    const std::string text = prettyJSON(OBValue(std::move(labels)));
    if (!text.empty() && run("updatePageNumberStrings(" + text + ");").empty())
        tocLog().error("Error running -updatePageNumberStrings:");
}

void FLTOCWebViewController::updatePageStylesheet() {
    const std::string html = htmlMarkup();
    // Renders the whole page to take out its first style element. In "<style>a{}</style>" the tag
    // ends at 6 and the closing tag starts at 10, so three characters from 7 are taken. A missing
    // tag, or an empty page, carries npos through to the return below.
    const size_t open = html.find("<style"), start = open == std::string::npos ? open : html.find('>', open);
    const size_t end = start == std::string::npos ? start : html.find("</style>", start);
    if (end == std::string::npos) return;
    OBArray sheets;
    // Wrapped in an array and written as JSON, so quotes and line breaks in the sheet cannot break
    // the script.
    sheets.push_back(OBValue(html.substr(start + 1, end - start - 1)));
    const std::string id = elementIdForCurrentNode();
    if (run("updatePageStylesheet(" + prettyJSON(OBValue(std::move(sheets))) + "); clearSelectedLink(); scrollToItemWithId(\"" +
            id + "\")")
            .empty())
        tocLog().error("Error running updatePageStylesheet()");
    // Repeated after the script, so the current entry is marked and in view under the new sheet.
    elementIdForCurrentNode();
}

void FLTOCWebViewController::centerWebView() {
    // Without a loaded view there are no bounds to work from, and asking for the view here could
    // load it too early.
    if (!_webView || !isViewLoaded()) return;
    const GFRect b = view()->bounds();
    const GFEdgeInsets insets = contentInsets();
    // The height is held at 0 when the insets are taller than the view.
    GFRect frame{{b.origin.x, b.origin.y + insets.top}, {b.size.width, std::max<GFFloat>(0, b.size.height - insets.top - insets.bottom)}};
    // Contents narrower than the view stand in its middle.
    if (isVertical() && _contentSize.width > 0 && _contentSize.width < b.size.width)
        frame.origin.x += std::round(float(b.size.width - _contentSize.width) * 0.5f);
    // An unchanged frame ends here, which spares the page a script on each layout pass.
    if (frame == _webView->frame()) return;
    _webView->setFrame(frame);
    // The columns need a fixed height to wrap against, so the page is told the frame's height in
    // whole pixels.
    if (_htmlLoaded)
        run("document.getElementById('setupWritingMode').style.setProperty('height', '" + std::to_string(std::lround(frame.size.height)) +
            "px'); 'ok'");
}

// The theme's separator colour wins; without one, the night page theme gets half-clear white and
// the rest, no theme included, a faint black.
Ref<UXColor> FLTOCWebViewController::dividerColor() const {
    VXTheme* theme = this->theme();
    if (Ref<UXColor> color = theme ? theme->tableViewSeparatorColor() : nullptr) return color;
    const bool night = theme && theme->identifier() == kVXThemeIdentifierNightPageTheme;
    return night ? UXColor::colorWithWhite_alpha(1, 0.5) : UXColor::colorWithWhite_alpha(0, 0.1);
}

// Draws a strip as long as the screen scale, fills its first pixel and returns it as a data URI.
// It runs down the strip for a horizontal line and across it for a vertical one. Without a colour,
// an image or PNG bytes the result is empty.
std::string FLTOCWebViewController::hairlineImageURIWithColor_horizontal(const UXColor* color, bool horizontal) {
    if (!color || !color->gfColor()) return {};
    const GFFloat scale = UXScreen::mainScreen()->scale();
    // At least 1, so the image is never empty. The name hides the pixels() function inside this
    // method.
    const auto pixels = size_t(std::max<GFFloat>(1, scale));
    // One device pixel of the line weighs as much as a whole point of it would.
    const GFRGBA c = color->gfColor()->rgba();
    // At scale 2 an alpha of 0.1 becomes 0.2; the cap keeps a strong colour on a dense screen at
    // 1.
    Ref<GFColor> line = GFColor::makeRGB(c.red, c.green, c.blue, std::min<GFFloat>(1, scale * c.alpha));
    const GFSize size = horizontal ? GFSize{1, GFFloat(pixels)} : GFSize{GFFloat(pixels), 1};
    Ref<GFImage> image = GFImage::makeByDrawing(size, 1, false, [&](GFContext& context) {
        context.setFillColor(line);
        context.fillRect({{0, 0}, {1, 1}});
    });
    if (!image) return {};
    const OBData png = image->pngData();
    if (png.size() == 0) return {};
    return "data:image/png;base64," + png.base64EncodedString();
}

// Walks from the end to find the last chapter that starts at or before the page. With starts 1, 5,
// 5 and 9, page 7 gives index 2, the later of the two that share page 5. Chapters without a page
// are passed over, and -1 means none qualifies.
int64_t FLTOCWebViewController::chapterIndexForPageNumber(int64_t pageNumber) const {
    const OBValue& chapters = _tocData["chapters"];
    if (!chapters.isArray()) return -1;
    for (size_t i = chapters.array().size(); i-- > 0;) {
        const int64_t start = chapters.array()[i]["pageInteger"].longLongValue();
        if (start != NotFoundPage && start <= pageNumber) return int64_t(i);
    }
    return -1;
}

// Gives the first chapter whose href matches exactly, and -1 for an empty or unknown one.
int64_t FLTOCWebViewController::tocDataIndexFromChapterHref(const std::string& href) const {
    const OBValue& chapters = _tocData["chapters"];
    if (!chapters.isArray() || href.empty()) return -1;
    for (size_t i = 0; i < chapters.array().size(); ++i)
        if (chapters.array()[i]["href"].string() == href) return int64_t(i);
    return -1;
}

// Does more than look up: it marks the link of the chapter the reader is in, scrolls to it, and
// then returns its element id. The result is empty when the reader does not answer both questions,
// has no place, or the place has no page.
std::string FLTOCWebViewController::elementIdForCurrentNode() {
    static const OBSel currentSel = obSel("tocViewControllerCurrentLocation:"), pageSel = obSel("directoryContent:pageNumberForLocation:");
    OBObject* reader = directoryDelegate();
    if (!reader || !obRespondsToSelector(reader, currentSel) || !obRespondsToSelector(reader, pageSel)) return {};
    const OBValue place = obSendBoxed(reader, currentSel, {OBValue(static_cast<OBObject*>(this))});
    if (!place.isObject() || !place.object()) return {};
    const int64_t page = obSendBoxed(reader, pageSel, {OBValue(static_cast<OBObject*>(this)), place}).longLongValue();
    if (page == NotFoundPage) return {};
    // The reader's page is looked up one higher: an answer of 4 matches a chapter whose
    // pageInteger is 5.
    int64_t index = chapterIndexForPageNumber(page + 1);
    const OBValue& chapters = _tocData["chapters"];
    // A place before the first numbered chapter, or a list with no page numbers yet, falls to the
    // first entry.
    if (index < 0 && chapters.isArray() && !chapters.array().empty()) index = 0;
    if (index < 0) return {};
    const std::string href = chapters.array()[size_t(index)]["href"].string();
    if (run("applyClassNameToOnlyLinkWithHref(\"" + href + "\", \"currentLocation\");").empty())
        tocLog().error("applyClassName failed");
    const std::string id = chapters.array()[size_t(index)]["id"].string();
    run("scrollToItemWithId(\"" + id + "\")");
    return id;
}

// Reads the row from the part after the last "#", or from the last path component when that part
// is no row name. The number is not compared with the entries here, so callers that index with it
// must check it.
int64_t FLTOCWebViewController::rowForURL(const OBURL* url) {
    if (!url) return -1;
    // Held in a local because name is a view into it and is used to the end of the method.
    const std::string last = url->lastPathComponent();
    std::string_view name = last;
    if (const size_t hash = url->absoluteString().rfind('#'); hash != std::string::npos)
        name = std::string_view(url->absoluteString()).substr(hash + 1);
    if (name.rfind("row-", 0) != 0) name = last;
    // Turns away "row-" with no digits and names over 12 characters. At most eight digits remain,
    // so the sum below cannot overflow.
    if (name.rfind("row-", 0) != 0 || name.size() == 4 || name.size() > 12) return -1;
    int64_t row = 0;
    for (char c : name.substr(4)) {
        if (c < '0' || c > '9') return -1;
        // For "row-12" the value goes from 1 to 12.
        row = row * 10 + (c - '0');
    }
    return row;
}

bool FLTOCWebViewController::webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request,
                                                                              int32_t navigationType) {
    const int64_t row = request ? rowForURL(request->URL().get()) : -1;
    // Addresses that name no row may load, which lets the contents page itself through.
    if (row < 0) return true;
    // A tap on an entry goes there; the page stays.
    if (navigationType == 0 || navigationType == 5) selectEntryAtIndex(row);
    // Refused for other navigation types as well, so a row address never replaces the page.
    return false;
}

void FLTOCWebViewController::obRegister(OBRegistry& r) {
    using C = FLTOCWebViewController;
    // Calls arrive by these selector strings, so their spelling must match the sender's. The base
    // class sends "scrollView" and "paginationDidLoad" by name, and the second leads here straight
    // to the label update, so new page numbers reach the page without a reload.
    r.def<C, FLTOCViewController>("FLTOCWebViewController")
        .adopts("UXWebViewDelegate")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("reload", &C::impl_reload)
        .dispatched("scrollView", &C::impl_scrollView)
        .exposed("webView", &C::webView)
        .exposed("loadHTML", &C::loadHTML)
        .exposed("updatePageNumberStrings", &C::updatePageNumberStrings)
        .exposed("updatePageStylesheet", &C::updatePageStylesheet)
        .exposed("centerWebView", &C::centerWebView)
        .classMethod("hairlineImageURIWithColor:horizontal:", &C::hairlineImageURIWithColor_horizontal)
        .exposed("paginationDidLoad", &C::updatePageNumberStrings)
        .exposed("webView:shouldStartLoadWithRequest:navigationType:", &C::webView_shouldStartLoadWithRequest_navigationType)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("uiWebView:previewViewControllerForURL:", &C::uiWebView_previewViewControllerForURL)
        .exposed("uiWebView:commitPreview:", &C::uiWebView_commitPreview);
}
