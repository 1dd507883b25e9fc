#pragma once
// The e-mail and print notes of a book: its highlights that carry a note, in the
// three format files of this module ("email_header", "email_highlight",
// "email_footer"), every book and user text escaped before it goes in.

#include "app/reader/sharing/DXAnnotationHTMLGeneratorDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DXAnnotationHTMLGenerator : public OBObject {
public:
    static Ref<DXAnnotationHTMLGenerator> make() { return adopt(new DXAnnotationHTMLGenerator()); }

    std::string documentString() const;
    static std::string highlightCSSForAnnotationStyle_underline(int32_t style, bool underline);
    static std::string highlightCSSForAnnotationStyle(int32_t style) { return highlightCSSForAnnotationStyle_underline(style, false); }
    // Every "\n" as "<br>\n"; none for none.
    static std::optional<std::string> replaceNewlines(const std::optional<std::string>& text);
    // An ellipsis after a text that ends without punctuation, and before one that starts in lower case.
    static std::string cleanString(const std::string& text);
    // A format file's "%@" filled in order with the (HTML) arguments, in one pass.
    static std::string fillFormat(std::string_view format, const std::vector<std::string>& arguments);

    void setTitle(std::string v) { _title = std::move(v); }
    void setAuthor(std::string v) { _author = std::move(v); }
    void setSortAuthor(std::string v) { _sortAuthor = std::move(v); }
    void setPublisherLocation(std::string v) { _publisherLocation = std::move(v); }
    void setPublisherName(std::string v) { _publisherName = std::move(v); }
    void setPublisherYear(std::string v) { _publisherYear = std::move(v); }
    bool useInlineImages() const noexcept { return _useInlineImages; }
    void setUseInlineImages(bool inlineImages) { _useInlineImages = inlineImages; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    static void obRegister(OBRegistry&);

private:
    DXAnnotationHTMLGenerator() = default;
    static std::string formatFile(std::string_view name);

    std::string _title, _author, _sortAuthor, _publisherLocation, _publisherName, _publisherYear;
    bool _useInlineImages = false;
    OBWeakDelegate<DXAnnotationHTMLGeneratorDelegate> _delegate;
};
