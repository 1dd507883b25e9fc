#pragma once
// The row of a book's table of contents in the directory: a chapter title,
// indented by its level, and a page label. A title in HTML is drawn once in an
// offscreen web view through the "toc_web_cell.html" template (scripts off,
// nothing loaded from outside the book, at most 4 KiB of markup) and then
// shown as an image kept in the process's title cache. The cell is also the
// base of the bookmark and note rows; its class operations measure rows
// without making them.

#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/UXWebViewDelegate.h"

#include <atomic>
#include <memory>
#include <string>

class DXMinimalTemplate;
class OBURL;
class UXColor;
class UXFont;
class VXTheme;

class FLTOCTableViewCell : public UXTableViewCell, public UXWebViewDelegate {
public:
    // The most markup a title may have to be drawn as HTML; a longer one shows as its plain name.
    static constexpr size_t maxHTMLTitleBytes = 4096;

    static Ref<FLTOCTableViewCell> make(std::string reuseIdentifier) { return makeCell<FLTOCTableViewCell>(reuseIdentifier); }
    template <class T>
    static Ref<T> makeCell(std::string reuseIdentifier) {
        Ref<T> cell = adopt(new T());
        cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, std::move(reuseIdentifier));
        cell->commonInit();
        return cell;
    }
    FLTOCTableViewCell() = default;
    ~FLTOCTableViewCell() override;

    // --- Measuring, in points ---------------------------------------------------------------------------
    // round(text height + 28) within the width less the page label (and its 10-point gap) and the indent.
    static GFFloat cellHeightForCellWidth_pageLabelWidth_text_indentationLevel_indentationWidth_font(
        GFFloat width, GFFloat pageLabelWidth, std::string_view text, int64_t level, GFFloat indentationWidth, const UXFont* font);
    // At most five lines of "8888".
    static GFSize titleSizeForText_indentation_font_width(std::string_view text, int64_t indentation, const UXFont* font, GFFloat width);
    static GFSize sizeForText_indentation_font_width(std::string_view text, int64_t indentation, const UXFont* font, GFFloat width);
    static GFFloat maxSpanForTextWithIndentation_font_width(int64_t indentation, const UXFont* font, GFFloat width);
    // The parsed title template, or none (reported) when the resource is missing or does not parse.
    static DXMinimalTemplate* tocWebTemplate();

    UXLabel* pageLabel();
    GFEdgeInsets contentInsets() const noexcept { return _contentInsets; }
    void setContentInsets(GFEdgeInsets insets) { _contentInsets = insets; }
    VXTheme* theme() const noexcept { return _theme.get(); }
    virtual void setTheme(VXTheme* theme);
    int64_t writingDirection() const noexcept { return _writingDirection; }
    virtual void setWritingDirection(int64_t direction);
    bool isRightToLeft() const noexcept { return _writingDirection == 1; }
    UXImage* highlightImage() const noexcept { return _highlightImage.get(); }
    void setHighlightImage(UXImage* image);
    void setHighlightBackgroundColor(UXColor* color);
    UXColor* highlightTextColor() const noexcept { return _highlightTextColor.get(); }
    void setHighlightTextColor(UXColor* color);
    UXImage* multipleSelectionTickBackgroundImage() const noexcept { return _tickImage.get(); }
    void setMultipleSelectionTickBackgroundImage(UXImage* image);

    // Shows an HTML title: from the cache when drawn before, else drawn offscreen (the base address is
    // the book's, and only the book's resources load).
    void displayHTMLWithContents_fontFamily_fontSize_maxSpan_baseURL(const std::string& html, const std::string& fontFamily,
                                                                     double fontSize, double maxSpan, OBURL* baseURL);
    bool hasHTMLTitle() const noexcept { return _hasHTMLTitle; }
    UXWebView* webView() const noexcept { return _webView.get(); }
    UXImageView* cachedImageView() const noexcept { return _cachedImageView.get(); }
    const std::string& cacheKey() const noexcept { return _cacheKey; }
    const std::string& selectedCacheKey() const noexcept { return _selectedCacheKey; }

    void webViewDidFinishLoad(UXWebView* webView) override;
    void webView_didFailLoadWithError(UXWebView* webView, OBError* error) override;
    bool webView_shouldStartLoadWithRequest_navigationType(UXWebView* webView, OBURLRequest* request, int32_t type) override;
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView*, const OBValue&, OBURLRequest* request, OBURLResponse*, WebDataSource*) override;

    static void obRegister(OBRegistry&);

protected:
    virtual void commonInit();
    // The content view's bounds inset by the content insets.
    GFRect contentArea() const;
    void _setSelectedAppearance(bool selected);
    void layoutTitle();

private:
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    void impl_setSelected(bool selected, bool animated);
    void impl_setHighlighted(bool highlighted, bool animated);
    // Under the book's own address, without climbing out of its folder.
    bool isInsideBook(const OBURLRequest* request) const;
    void makeTitleWebView();
    void startTitleLoad();
    void dropWebView();
    void _adjustLabelTextAlignment();

    Ref<UXLabel> _pageLabel;
    Ref<UXImage> _highlightImage, _tickImage;
    Ref<UXImageView> _tickView;
    GFEdgeInsets _contentInsets{};
    Ref<VXTheme> _theme;
    int64_t _writingDirection = -1;
    Ref<UXWebView> _webView;
    Ref<UXImageView> _cachedImageView;
    std::string _cacheKey, _selectedCacheKey;
    bool _hasHTMLTitle = false;
    Ref<UXColor> _highlightTextColor;
    // The title waiting to be drawn, and the only address it may load from.
    OBValue _pendingData;
    Ref<OBURL> _baseURL;
    // Read on the web thread: replaced whole, never changed in place.
    std::atomic<std::shared_ptr<const std::string>> _allowedPrefix{std::make_shared<const std::string>()};
};
