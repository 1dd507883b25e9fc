/*
 * Shows a contents row whose title is either plain text in a label or a picture drawn from HTML.
 * For HTML, the display call stores the cache keys, the template data and the permitted address
 * prefix, then looks in the shared image cache. A miss makes a web view outside any window, and
 * its finished page is photographed, cached in a plain and a selected version, and the view
 * dropped. Selecting or highlighting repeats the same lookup. Reuse, failure and destruction all
 * end a running load through dropWebView.
 */
#include "FLTOCTableViewCell.h"

#include "FLTOCImageCache.h"
#include "UXLabel+FLTOCLabel.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXScreen.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(FLTOCTableViewCell);

namespace {
const OBLog& cellLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "directory");
    return *log;
}

bool isTablet() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }

// Wraps the text by words within the width and returns the height it needs; 1000 points is the
// height offered for measuring.
GFFloat heightWithin(std::string_view text, GFFloat width, const UXFont* font) {
    return flSizeForString_constrainedToSize_font_lineBreakMode(text, {width, 1000}, font, GFLineBreakMode::WordWrapping).height;
}

// The title's colour as the template takes it: 0 to 255 each, a grey's white for all three.
void addColor(OBDictionary& data, const UXColor* color) {
    // A missing colour leaves all three at 0, which is black.
    double r = 0, g = 0, b = 0;
    if (color && color->gfColor()) {
        const GFRGBA c = color->gfColor()->rgba();
        r = c.red, g = c.green, b = c.blue;
    }
    // Rounded to the nearest whole number: a component of 0.5 is 127.5 and becomes 128.
    data.set("red", OBValue(int64_t(std::lround(r * 255))));
    data.set("green", OBValue(int64_t(std::lround(g * 255))));
    data.set("blue", OBValue(int64_t(std::lround(b * 255))));
}

// A size of 12 prints with six decimals, so family "Serif" gives "Serif-12.000000.0-0-" followed
// by the markup. Rows with equal family, size and markup share one drawing.
std::string cacheKeyFor(const std::string& family, double size, const std::string& html) {
    char number[64];
    std::snprintf(number, sizeof number, "%f", size);
    return family + "-" + number + ".0-0-" + html;
}
}  // namespace

// The web view has this cell as its delegate, so that tie must be cut before the cell is gone.
FLTOCTableViewCell::~FLTOCTableViewCell() { dropWebView(); }

void FLTOCTableViewCell::commonInit() {
    UXLabel* text = textLabel();
    text->setHighlightedTextColor(nullptr);
    // Zero means no limit on lines. layoutTitle relies on it, since it gives the label the height
    // of the fully wrapped text.
    text->setNumberOfLines(0);
    text->setOpaque(false);
    setMultipleSelectionBackgroundView(UXView::makeWithFrame<UXView>(GFRectZero));
}

// --- Measuring ------------------------------------------------------------------------------------------

GFFloat FLTOCTableViewCell::cellHeightForCellWidth_pageLabelWidth_text_indentationLevel_indentationWidth_font(
    GFFloat width, GFFloat pageLabelWidth, std::string_view text, int64_t level, GFFloat indentationWidth, const UXFont* font) {
    // For a width of 320, a page label of 30 and two levels of 10, the room is 320 - 40 - 20 =
    // 260. A text 40 high there makes a row of 68. The 28 covers the 14 points above the title in
    // layoutTitle and as much below. Without a page label its 10-point gap goes too.
    const GFFloat room = width - (pageLabelWidth == 0 ? 0 : pageLabelWidth + 10) - GFFloat(level) * indentationWidth;
    return std::round(heightWithin(text, room, font) + 28);
}

GFSize FLTOCTableViewCell::titleSizeForText_indentation_font_width(std::string_view text, int64_t indentation, const UXFont* font,
                                                                   GFFloat width) {
    // Room is kept for a four-digit page number, whatever the row's real one is. If that takes 36
    // points, a tablet row of 400 with indentation 1 leaves 400 - 46 - 26 - 10 = 318.
    const GFSize eights = flSizeForString_font("8888", font);
    const GFFloat room = width - (eights.width == 0 ? 0 : eights.width + 10) - (isTablet() ? 26 : 0) - GFFloat(indentation) * 10;
    const GFSize size = flSizeForString_constrainedToSize_font_lineBreakMode(text, {room, 1000}, font, GFLineBreakMode::WordWrapping);
    // The height of the digits stands for one line, so a long title stops at five lines.
    return {size.width, std::min(size.height, eights.height * 5)};
}

GFSize FLTOCTableViewCell::sizeForText_indentation_font_width(std::string_view text, int64_t indentation, const UXFont* font,
                                                              GFFloat width) {
    return {width, titleSizeForText_indentation_font_width(text, indentation, font, width).height + 24};
}

GFFloat FLTOCTableViewCell::maxSpanForTextWithIndentation_font_width(int64_t indentation, const UXFont*, GFFloat width) {
    // No room is taken off for the page number here. On a tablet a width of 400 with indentation 2
    // gives 400 - 26 - 20 = 354.
    return width - (isTablet() ? 26 : 0) - GFFloat(indentation) * 10;
}

DXMinimalTemplate* FLTOCTableViewCell::tocWebTemplate() {
    // Read and parsed once for all cells. A failure is remembered as well: the result then stays
    // null and is not tried again, so callers must check it.
    static const Ref<DXMinimalTemplate> parsed = [] {
        OBBundle* bundle = OBBundle::bundleForClass(obClassOf<FLTOCTableViewCell>());
        const std::string path = bundle ? bundle->pathForResource("toc_web_cell.html", "tmpl") : std::string();
        if (path.empty()) {
            cellLog().error("Couldn't get TOC cell template");
            return Ref<DXMinimalTemplate>();
        }
        Ref<OBError> error;
        Ref<DXMinimalTemplate> t = DXMinimalTemplate::makeWithURL_error(OBURL::fileURLWithPath(path), &error);
        if (!t) cellLog().error("Couldn't parse TOC cell template: %@", error ? error->description() : std::string());
        return t;
    }();
    return parsed.get();
}

// --- Appearance -------------------------------------------------------------------------------------------

UXLabel* FLTOCTableViewCell::pageLabel() {
    // Made at first use with the alignment for the direction known by then; a later change of
    // direction goes through _adjustLabelTextAlignment.
    if (!_pageLabel) {
        _pageLabel = UXLabel::make();
        _pageLabel->setTextAlignment(isRightToLeft() ? UXTextAlignmentLeft : UXTextAlignmentRight);
        _pageLabel->setLineBreakMode(UXLineBreakByClipping);
        _pageLabel->setOpaque(false);
        contentView()->addSubview(_pageLabel.get());
    }
    return _pageLabel.get();
}

void FLTOCTableViewCell::setWritingDirection(int64_t direction) {
    if (direction == _writingDirection) return;
    _writingDirection = direction;
    _adjustLabelTextAlignment();
}

void FLTOCTableViewCell::_adjustLabelTextAlignment() {
    // The title hugs the edge where reading starts and the page number the opposite one. This call
    // also creates the page label if there is none yet.
    textLabel()->setTextAlignment(isRightToLeft() ? UXTextAlignmentRight : UXTextAlignmentLeft);
    pageLabel()->setTextAlignment(isRightToLeft() ? UXTextAlignmentLeft : UXTextAlignmentRight);
}

void FLTOCTableViewCell::setTheme(VXTheme* theme) {
    if (theme == _theme.get()) return;
    _theme = Ref(theme);
    // A null theme is stored but leaves the present selection background in place.
    if (theme) setHighlightBackgroundColor(theme->cellHighlightBackColor().get());
}

void FLTOCTableViewCell::setHighlightImage(UXImage* image) {
    if (image == _highlightImage.get()) return;
    _highlightImage = Ref(image);
    // This fills the same slot as setHighlightBackgroundColor, so the later of the two calls
    // decides what a selected row shows.
    if (image) setSelectedBackgroundView(UXImageView::makeWithImage(Ref(image)));
}

void FLTOCTableViewCell::setHighlightBackgroundColor(UXColor* color) {
    // The frame is only a start: layoutTitle sizes the selection background again on each pass.
    Ref<UXView> background = UXView::makeWithFrame<UXView>(bounds());
    background->setBackgroundColor(Ref(color));
    setSelectedBackgroundView(background);
}

void FLTOCTableViewCell::setHighlightTextColor(UXColor* color) {
    if (color == _highlightTextColor.get()) return;
    // Kept beyond the labels because webViewDidFinishLoad tints the selected drawing with it.
    _highlightTextColor = Ref(color);
    textLabel()->setHighlightedTextColor(Ref(color));
    pageLabel()->setHighlightedTextColor(Ref(color));
}

void FLTOCTableViewCell::setMultipleSelectionTickBackgroundImage(UXImage* image) {
    if (image == _tickImage.get()) return;
    _tickImage = Ref(image);
    // A null image removes the view altogether. Any other image reuses the existing view, and
    // layoutTitle gives it its place and visibility.
    if (!image) {
        if (_tickView) _tickView->removeFromSuperview();
        _tickView = nullptr;
        return;
    }
    if (!_tickView) {
        _tickView = UXImageView::make();
        addSubview(_tickView.get());
    }
    _tickView->setImage(Ref(image));
}

void FLTOCTableViewCell::impl_setSelected(bool selected, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setSelected:animated:"), selected, animated);
    // Selected and highlighted share one look. The new value is combined with the other state, so
    // ending one while the other still holds does not switch the title back.
    _setSelectedAppearance(selected || isHighlighted());
}

void FLTOCTableViewCell::impl_setHighlighted(bool highlighted, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setHighlighted:animated:"), highlighted, animated);
    _setSelectedAppearance(highlighted || isSelected());
}

// --- HTML titles -----------------------------------------------------------------------------------------

void FLTOCTableViewCell::displayHTMLWithContents_fontFamily_fontSize_maxSpan_baseURL(const std::string& html,
                                                                                  const std::string& fontFamily, double fontSize,
                                                                                  double maxSpan, OBURL* baseURL) {
    // The markup comes from the book: past the limit the row keeps its plain name.
    if (html.empty() || html.size() > maxHTMLTitleBytes) return;
    // A title still drawing is given up first: its view stops and lets go of this cell before the address changes.
    dropWebView();
    // This flag, the keys, the data and the prefix must all be stored before the call at the end,
    // which may start a load at once.
    _hasHTMLTitle = true;
    _cacheKey = cacheKeyFor(fontFamily, fontSize, html);
    _selectedCacheKey = _cacheKey + "-selected";
    OBDictionary data{{"contents", OBValue(html)},
                      {"fontFamily", OBValue(fontFamily)},
                      {"fontSize", OBValue(fontSize)},
                      {"maxSpan", OBValue(maxSpan)},
                      {"isVertical", OBValue(int64_t(0))}};
    addColor(data, textLabel()->textColor().get());
    // The colour is fixed in the data at this moment; the template is filled from this copy when
    // the load starts.
    _pendingData = OBValue(std::move(data));
    _baseURL = Ref(baseURL);
    // Only resources under the book's own address load.
    std::string prefix = baseURL ? baseURL->absoluteString() : std::string();
    // Cuts the address after its last slash, so "books/a/ch1.html" becomes "books/a/". An address
    // that already ends in a slash stays whole. Without a base address the prefix is empty, and
    // isInsideBook then refuses everything.
    if (const size_t slash = prefix.rfind('/'); slash != std::string::npos && slash + 1 < prefix.size()) prefix.erase(slash + 1);
    // The string is swapped as one unchanging object, so a reader on another thread holds either
    // the old or the new one, and the old one lives until that reader is done.
    _allowedPrefix.store(std::make_shared<const std::string>(std::move(prefix)));
    if (!_cachedImageView) {
        const GFRect area = contentArea();
        const GFFloat pageWidth = _pageLabel ? _pageLabel->frame().size.width : 0;
        // An area of 300 with a page label of 30 and one level of 10 leaves 300 - 40 - 10 = 250
        // for the drawing. The view is kept for later titles until the cell is reused.
        const GFFloat width = area.size.width - (pageWidth == 0 ? 0 : pageWidth + 10) - GFFloat(indentationLevel()) * indentationWidth();
        _cachedImageView = UXImageView::make({{0, 0}, {std::max<GFFloat>(0, width), area.size.height}});
        _cachedImageView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        _cachedImageView->setUserInteractionEnabled(false);
        _cachedImageView->setContentMode(UXViewContentModeRight);
        _cachedImageView->setClipsToBounds(true);
        contentView()->addSubview(_cachedImageView.get());
    }
    _setSelectedAppearance(isSelected() || isHighlighted());
}

void FLTOCTableViewCell::startTitleLoad() {
    DXMinimalTemplate* templ = tocWebTemplate();
    Ref<OBError> error;
    // A missing template and a failed evaluation both end without a page; only the second can fill
    // in the error, which is why it is checked before logging.
    std::optional<std::string> page = templ ? templ->evaluateWithData_error(_pendingData, &error) : std::nullopt;
    if (!page) {
        cellLog().error("Couldn't load TOC webview: %@", error ? error->description() : std::string());
        // This releases the view that makeTitleWebView has just made, so that method must not
        // touch _webView after calling here.
        dropWebView();
        return;
    }
    _webView->loadHTMLString_baseURL(*page, _baseURL);
}

void FLTOCTableViewCell::_setSelectedAppearance(bool selected) {
    // Without an HTML title there is no image view, so plain rows stop here.
    if (!_cachedImageView) return;
    Ref<UXImage> image = FLTOCImageCache::sharedCache()->objectForKey(selected ? _selectedCacheKey : _cacheKey);
    // On a miss this clears the previous drawing, so a row does not show the wrong state or title
    // while the new one is being made.
    _cachedImageView->setImage(image);
    // A load already running is left to finish. Drawings that the cache has since evicted are made
    // again the next time this row needs them.
    if (_hasHTMLTitle && !_webView && !image) makeTitleWebView();
}

void FLTOCTableViewCell::makeTitleWebView() {
    // Taking over the image view's frame makes the page wrap at the width in which its picture
    // will be shown.
    _webView = UXWebView::makeWithFrame(_cachedImageView ? _cachedImageView->frame() : GFRectZero);
    _webView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _webView->setOpaque(false);
    _webView->setBackgroundColor(UXColor::clearColor());
    _webView->setUserInteractionEnabled(false);
    // A title draws: it runs nothing.
    Ref<WebPreferences> preferences = WebPreferences::make();
    preferences->setJavaScriptEnabled(false);
    preferences->setPlugInsEnabled(false);
    _webView->browserView()->setPreferences(preferences);
    // Set before the load begins, so that the first request already passes through this cell's
    // checks.
    _webView->setDelegate(this);
    // Drawn offscreen: the view is in no window.
    if (_pendingData.isDictionary()) startTitleLoad();
}

bool FLTOCTableViewCell::isInsideBook(const OBURLRequest* request) const {
    OBURL* url = request ? request->URL().get() : nullptr;
    const std::string address = url ? url->absoluteString() : std::string();
    // The local copy keeps the prefix alive even if another title replaces it during the check.
    const std::shared_ptr<const std::string> prefix = _allowedPrefix.load();
    // With the prefix "books/a/", "books/a/x.png" matches and "books/b/x.png" does not. An address
    // shorter than the prefix cannot match, nor can a missing one, which is read as empty.
    if (prefix->empty() || address.compare(0, prefix->size(), *prefix) != 0) return false;
    // No climbing out of the book's folder.
    return address.find("/../") == std::string::npos && address.find("%2e%2e") == std::string::npos &&
           address.find("%2E%2E") == std::string::npos;
}

bool FLTOCTableViewCell::webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request, int32_t type) {
    // The template itself (and a frame of the book's own), nothing the title might follow.
    if (type != WebNavigationTypeOther) return false;
    OBURL* url = request ? request->URL().get() : nullptr;
    const std::string address = url ? url->absoluteString() : std::string();
    // Unlike the check on single resources, this one lets an empty or blank address through, since
    // a page loaded from a string may have no address of its own.
    return address.empty() || address == "about:blank" || isInsideBook(request);
}

Ref<OBURLRequest> FLTOCTableViewCell::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
    WebView*, const OBValue&, OBURLRequest* request, OBURLResponse*, WebDataSource*) {
    // Each resource of the page is asked about here; a null answer means it is not fetched.
    return isInsideBook(request) ? Ref(request) : nullptr;
}

void FLTOCTableViewCell::webViewDidFinishLoad(UXWebView* webView) {
    // Only the current view counts: a late call from one already given up would store its picture
    // under another title's keys.
    if (webView != _webView.get()) return;
    const GFFloat scale = std::max<GFFloat>(1, UXScreen::mainScreen()->scale());
    Ref<UXImage> drawing = webView->snapshotImage(scale);
    // A failed snapshot leaves both versions null, so nothing is cached and the image view is
    // emptied. Without a highlight colour the selected version is the plain picture itself.
    Ref<UXImage> plain = drawing ? vx_imageMaskedWithSelf(drawing.get()) : nullptr;
    Ref<UXImage> selected = plain && _highlightTextColor ? imageWithTint(plain.get(), _highlightTextColor.get()) : plain;
    if (plain) {
        FLTOCImageCache::sharedCache()->setObject_forKey(plain.get(), _cacheKey);
        FLTOCImageCache::sharedCache()->setObject_forKey(selected.get(), _selectedCacheKey);
    }
    // The picture is set directly, not looked up again, so it shows even when it costs more than
    // the cache will hold.
    if (_cachedImageView) _cachedImageView->setImage(isSelected() || isHighlighted() ? selected : plain);
    // The view goes only after its picture has been taken; the cell keeps just the image.
    dropWebView();
    setNeedsLayout();
    setNeedsDisplay();
}

void FLTOCTableViewCell::webView_didFailLoadWithError(UXWebView* webView, OBError* error) {
    if (webView != _webView.get()) return;
    cellLog().error("Couldn't load TOC webview: %@", error ? error->description() : std::string());
    // Nothing was cached, so the next change of selection or highlight finds no drawing and starts
    // a new load.
    dropWebView();
}

void FLTOCTableViewCell::dropWebView() {
    if (!_webView) return;
    // The delegate is cleared first, so that stopping the load cannot call back into this cell.
    // With no web view the method does nothing, so it may be called repeatedly.
    _webView->setDelegate(nullptr);
    _webView->stopLoading();
    _webView->removeFromSuperview();
    _webView = nullptr;
}

// --- Layout ----------------------------------------------------------------------------------------------

GFRect FLTOCTableViewCell::contentArea() const {
    // The content view's bounds less the insets: 320 wide with 10 on each side gives 300. Insets
    // larger than the bounds give 0 instead of a negative size.
    const GFRect b = contentView()->bounds();
    return {{b.origin.x + _contentInsets.left, b.origin.y + _contentInsets.top},
            {std::max<GFFloat>(0, b.size.width - _contentInsets.left - _contentInsets.right),
             std::max<GFFloat>(0, b.size.height - _contentInsets.top - _contentInsets.bottom)}};
}

void FLTOCTableViewCell::layoutTitle() {
    const GFRect area = contentArea();
    UXLabel* page = pageLabel();
    // An empty page label gets zero size without being measured, which also removes the 10-point
    // gap in the title's width below.
    const GFSize pageSize = page->text().empty() ? GFSize{} : page->sizeThatFits({area.size.width, area.size.height});
    page->setFrame({{isRightToLeft() ? area.origin.x : area.origin.x + area.size.width - pageSize.width, 15}, pageSize});
    const GFFloat indent = GFFloat(indentationLevel()) * indentationWidth();
    textLabel()->setHidden(_hasHTMLTitle);
    // The image view is the one that gets placed; the web view is used only if there is no image
    // view.
    UXView* html = _cachedImageView ? static_cast<UXView*>(_cachedImageView.get()) : _webView.get();
    if (_hasHTMLTitle && html) {
        // An HTML title keeps its size and is only moved. In an area 60 high, a view of 41 gets y
        // 10, from 9.5 rounded up, and 11 when not on a tablet.
        const GFSize size = html->frame().size;
        const GFFloat x = isRightToLeft() ? area.origin.x + area.size.width - size.width - indent : area.origin.x + indent;
        const GFFloat y = std::ceil((area.size.height - size.height) / 2) + (isTablet() ? 0 : 1);
        html->setFrame({{x, y}, size});
        if (selectedBackgroundView()) selectedBackgroundView()->setFrame(area);
    } else {
        // The same sum as in
        // cellHeightForCellWidth_pageLabelWidth_text_indentationLevel_indentationWidth_font, so
        // the text wraps as it did when the row was measured. Change both together.
        const GFFloat width = std::max<GFFloat>(0, area.size.width - (pageSize.width == 0 ? 0 : pageSize.width + 10) - indent);
        const GFFloat height = heightWithin(textLabel()->text(), width, textLabel()->font().get());
        const GFFloat x = isRightToLeft() ? area.origin.x + area.size.width - width - indent : area.origin.x + indent;
        textLabel()->setFrame({{x, 14}, {width, std::ceil(height)}});
        if (selectedBackgroundView()) selectedBackgroundView()->setFrame(contentView()->bounds());
    }
    if (_tickView && _tickImage) {
        const GFSize size = _tickImage->size();
        _tickView->setFrame({{9, area.origin.y + (area.size.height - size.height) / 2}, size});
        // The tick shows only while editing with neither an insert nor a delete control.
        _tickView->setAlpha(isEditing() && editingStyle() == UXTableViewCellEditingStyleNone ? 1 : 0);
    }
}

void FLTOCTableViewCell::impl_layoutSubviews() {
    // The parent lays out first, because it places the standard labels itself and would otherwise
    // undo the frames set by layoutTitle.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    layoutTitle();
}

void FLTOCTableViewCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
    // Undoes changes to the page label that may have been made from outside for the previous row.
    pageLabel()->setAlpha(1);
    pageLabel()->setAdjustsFontSizeToFitWidth(false);
    // The load ends before the keys are cleared, so a finishing page cannot be stored under keys
    // that no longer belong to it.
    dropWebView();
    if (_cachedImageView) _cachedImageView->removeFromSuperview();
    // Without the image view _setSelectedAppearance returns early, so selecting the recycled row
    // starts no load until it is given HTML again.
    _cachedImageView = nullptr;
    _cacheKey.clear();
    _selectedCacheKey.clear();
    _pendingData = OBValue();
    _hasHTMLTitle = false;
}

void FLTOCTableViewCell::obRegister(OBRegistry& r) {
    using C = FLTOCTableViewCell;
    // The web view's callbacks are listed under their selector names along with the delegate
    // protocol, so a renamed method here must keep its selector string.
    r.def<C, UXTableViewCell>("FLTOCTableViewCell")
        .adopts("UXWebViewDelegate")
        .ivar("_hasHTMLTitle", &C::_hasHTMLTitle)
        .ivar("_writingDirection", &C::_writingDirection)
        .ivar("_pageLabel", &C::_pageLabel)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setSelected:animated:", &C::impl_setSelected)
        .dispatched("setHighlighted:animated:", &C::impl_setHighlighted)
        .exposed("pageLabel", &C::pageLabel)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError)
        .exposed("webView:shouldStartLoadWithRequest:navigationType:", &C::webView_shouldStartLoadWithRequest_navigationType)
        .exposed("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
                 &C::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource)
        .exposed("displayHTMLWithContents:fontFamily:fontSize:maxSpan:baseURL:",
                 &C::displayHTMLWithContents_fontFamily_fontSize_maxSpan_baseURL)
        .exposed("setHighlightTextColor:", &C::setHighlightTextColor)
        .exposed("setHighlightImage:", &C::setHighlightImage)
        .exposed("setHighlightBackgroundColor:", &C::setHighlightBackgroundColor)
        .exposed("setMultipleSelectionTickBackgroundImage:", &C::setMultipleSelectionTickBackgroundImage);
}
