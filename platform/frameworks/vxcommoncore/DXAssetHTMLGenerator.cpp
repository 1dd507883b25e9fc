/*
 * Builds a book's HTML document by copying a constant template and replacing each comment
 * placeholder with a section made from the generator's fields. Cover, store address and citation
 * come from a weakly held data source, which is locked and asked whether it answers the message
 * before each call. A missing source or fact gives an empty section, so its placeholder still
 * disappears. Setting the generator for print drops the links but keeps the texts.
 */
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/ui/UXImage.h"

#include <array>

OB_REGISTERS(DXAssetHTMLGenerator);

namespace {
// The names here must match the placeholder constants that fillStandardSections passes, or a
// comment would stay in the finished document. The reading direction stands inside an attribute,
// so its value must never hold a quote.
constexpr std::string_view kDocumentTemplate =
    "<!DOCTYPE html>\n<html dir=\"<!--kDXAssetHTMLGeneratorReadingDirection-->\"><head><meta charset=\"utf-8\">"
    "<!--kDXAssetHTMLGeneratorStylePlaceholder--></head>\n<body>\n"
    "<!--kDXAssetHTMLGeneratorInsertionHeaderPlaceholder-->\n"
    "<!--kDXAssetHTMLGeneratorBookInfoSectionPlaceholder-->\n"
    "<!--kDXAssetHTMLGeneratorCitationPlaceholder-->\n"
    "<!--kDXAssetHTMLGeneratorStoreLinkPlaceholder-->\n"
    "<!--kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder-->\n"
    "</body></html>\n";

constexpr std::string_view kStyle =
    "<style>body{font-family:system-ui,sans-serif;font-size:15px;color:#222}"
    ".book-info{margin:1em 0}.book-title{font-weight:bold;font-size:17px}.book-author{color:#555}"
    ".book-cover img{float:left;margin:0 1em 1em 0}.citation{font-size:13px;color:#555}.disclaimer{font-size:11px;color:#888;margin-top:2em}"
    "a{color:#2a6fd6}</style>";

// Looks at the scheme only, not at the host or path. The scheme literals must be lower case,
// because just the address is lowered before comparing.
bool isWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        // The cast matters: std::tolower is undefined for negative char values, which UTF-8 bytes
        // can be.
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

// Empty text gives no element at all. The class name is written unescaped, so callers pass
// literals.
std::string paragraph(std::string_view cssClass, std::string_view text) {
    if (text.empty()) return {};
    return "<p class=\"" + std::string(cssClass) + "\">" + DXEscapedHTMLString(text) + "</p>";
}

// "Location: Name, Year", leaving out what is missing.
std::string publisherLine(const std::string& location, const std::string& name, const std::string& year) {
    // Each separator is added only when something stands before it: "Paris", "Tale Press" and
    // "2024" give "Paris: Tale Press, 2024", without the place "Tale Press, 2024", and the year
    // alone "2024".
    std::string line = location;
    if (!name.empty()) line += (line.empty() ? "" : ": ") + name;
    if (!year.empty()) line += (line.empty() ? "" : ", ") + year;
    return line;
}
}  // namespace

std::string DXAssetHTMLGenerator::storeURL() const {
    auto source = _dataSource.lock();
    if (!source || !_dataSource.respondsToSelector(OB_SEL("storeURLForHTMLGenerator:"))) return {};
    // The protocol takes a mutable generator, hence the cast in this const method.
    std::string url = source->storeURLForHTMLGenerator(const_cast<DXAssetHTMLGenerator*>(this));
    // Callers treat an empty string as no link, so an address with another scheme, such as
    // "javascript:", never reaches an href.
    return isWebAddress(url) ? url : std::string();
}

// documentString gets its template through this virtual method, so an override changes the whole
// document. An unknown name gives an empty string, not an error.
std::string DXAssetHTMLGenerator::templateStringForName(std::string_view name) const {
    return name == "Document" ? std::string(kDocumentTemplate) : std::string();
}

std::string DXAssetHTMLGenerator::styleSection() const { return std::string(kStyle); }

// Where the mail composer puts the sender's own words.
std::string DXAssetHTMLGenerator::insertionHeaderSection() const { return "<div class=\"insertion-header\"></div>"; }

std::optional<std::string> DXAssetHTMLGenerator::bookInfoSection() const {
    // Publisher, genre or cover alone do not make a section.
    if (_title.empty() && _author.empty()) return std::nullopt;
    // The title is escaped before the link is wrapped around it; the other way round, the link's
    // own tags would turn into text.
    std::string title = DXEscapedHTMLString(_title);
    std::string url = _forPrint ? std::string() : storeURL();
    // Without a title there is no text to carry the link, so it is left out.
    if (!url.empty() && !title.empty()) title = "<a href=\"" + DXEscapedHTMLString(url) + "\">" + title + "</a>";
    // The cover comes first because the style floats it left, which lets the paragraphs after it
    // run alongside.
    std::string html = "<div class=\"book-info\">" + coverImageSection();
    if (!title.empty()) html += "<p class=\"book-title\">" + title + "</p>";
    html += paragraph("book-author", _author);
    html += paragraph("book-publisher", publisherLine(_publisherLocation, _publisherName, _publisherYear));
    html += paragraph("book-genre", _genre);
    return html + "</div>";
}

std::string DXAssetHTMLGenerator::coverImageSection() const {
    auto source = _dataSource.lock();
    if (!source || !_dataSource.respondsToSelector(OB_SEL("assetCoverForHTMLGenerator:"))) return {};
    Ref<UXImage> cover = source->assetCoverForHTMLGenerator(const_cast<DXAssetHTMLGenerator*>(this));
    // A missing cover, or one without an image behind it, ends as null here and gives an empty
    // section.
    Ref<GFImage> upright = cover && cover->gfImage() ? cover->renderedImageForSize(cover->size()) : nullptr;
    if (!upright) return {};
    // Both sides shrink by the same factor: 1200 by 1800 is scaled by 0.2 to 240 by 360, while 100
    // by 150 already fits and stays as it is.
    GFSize fitted = VXThumbnailUtilities::proportionalScaleSize_toDestinationSize_options(
        {GFFloat(upright->width()), GFFloat(upright->height())}, kDXAssetHTMLGeneratorMaxCoverSize,
        VXThumbnailOptionNoUpscale);
    Ref<GFImage> pixels = VXThumbnailUtilities::scaleImage_toSize_options(upright.get(), fitted,
                                                                          VXThumbnailOptionHighQuality);
    OBData png = pixels ? pixels->pngData() : OBData();
    // A failed scaling or encoding also ends here, so no img with empty data is written.
    if (png.length() == 0) return {};
    // Base64 holds no character HTML gives a meaning to; the title is escaped like every text.
    return "<p class=\"book-cover\"><img src=\"data:image/png;base64," + png.base64EncodedString() + "\" width=\"" +
           std::to_string(pixels->width()) + "\" height=\"" + std::to_string(pixels->height()) + "\" alt=\"" +
           DXEscapedHTMLString(_title) + "\"></p>";
}

std::string DXAssetHTMLGenerator::disclaimerSection() const {
    return "<p class=\"disclaimer\">Excerpts are shared from the book for personal use; all rights remain with "
           "the rights holder.</p>";
}

// The argument alone decides about the store address here; the print setting plays no part.
std::string DXAssetHTMLGenerator::citationIncludingStoreURL(bool includingStoreURL) const {
    if (!_citationsAllowed) return {};
    std::string url = includingStoreURL ? storeURL() : std::string();
    auto source = _dataSource.lock();
    // A source that answers this message replaces the built citation entirely. Its HTML goes in as
    // it stands, and even an empty answer is wrapped, with no fallback to the text below.
    if (source && _dataSource.respondsToSelector(OB_SEL("HTMLGenerator:citationForStoreURL:")))
        return "<div class=\"citation\">" +
               source->HTMLGenerator_citationForStoreURL(const_cast<DXAssetHTMLGenerator*>(this), url) + "</div>";
    // Title "Tale", author "Ann" and publisher line "Paris, 2024" join to the quoted title
    // followed by "Ann. Paris, 2024."
    std::string text = _title.empty() ? std::string() : "\u201C" + _title + "\u201D";
    if (!_author.empty()) text += (text.empty() ? "" : " ") + _author + ".";
    std::string publisher = publisherLine(_publisherLocation, _publisherName, _publisherYear);
    if (!publisher.empty()) text += (text.empty() ? "" : " ") + publisher + ".";
    // An address without any book facts is no citation.
    if (text.empty()) return {};
    // The joined text is escaped once as a whole, so no piece is missed or escaped twice.
    std::string html = "<div class=\"citation\">" + DXEscapedHTMLString(text);
    // The address is shown as text, not as a link.
    if (!url.empty()) html += "<br>" + DXEscapedHTMLString(url);
    return html + "</div>";
}

std::string DXAssetHTMLGenerator::storeLink() const {
    std::string url = _forPrint ? std::string() : storeURL();
    if (url.empty()) return {};
    std::string escaped = DXEscapedHTMLString(url);
    return "<p class=\"store-link\"><a href=\"" + escaped + "\">" + escaped + "</a></p>";
}

// Only these two words can reach the dir attribute, so a stray value cannot break out of its
// quotes.
std::string DXAssetHTMLGenerator::readingDirectionValue() const { return _readingDirection == "rtl" ? "rtl" : "ltr"; }

void DXAssetHTMLGenerator::fillStandardSections(std::string& html) const {
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorReadingDirection, readingDirectionValue());
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorStylePlaceholder, styleSection());
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorInsertionHeaderPlaceholder, insertionHeaderSection());
    // A book without information fills in an empty string, which still removes the placeholder.
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorBookInfoSectionPlaceholder, bookInfoSection().value_or(""));
    // The address is kept out of the citation because the store link section writes it.
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorCitationPlaceholder, citationIncludingStoreURL(false));
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorStoreLinkPlaceholder, storeLink());
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder, disclaimerSection());
}

std::string DXAssetHTMLGenerator::documentString() const {
    std::string html = templateStringForName("Document");
    fillStandardSections(html);
    return html;
}

void DXAssetHTMLGenerator::obRegister(OBRegistry& r) {
    r.def<DXAssetHTMLGenerator, OBObject>("DXAssetHTMLGenerator")
        .factory(&DXAssetHTMLGenerator::make)
        .exposed("documentString", &DXAssetHTMLGenerator::documentString)
        .exposed("title", &DXAssetHTMLGenerator::title)
        .exposed("author", &DXAssetHTMLGenerator::author);
    // These strings must equal the selectors asked for above; a source exposes its methods under
    // the same names, and a differing name would count as not answered.
    r.protocol("DXAssetHTMLGeneratorDataSource")
        .optional<Ref<UXImage>(DXAssetHTMLGenerator*)>("assetCoverForHTMLGenerator:")
        .optional<std::string(DXAssetHTMLGenerator*)>("storeURLForHTMLGenerator:")
        .optional<std::string(DXAssetHTMLGenerator*)>("tellAFriendBaseURLForHTMLGenerator:")
        .optional<std::string(DXAssetHTMLGenerator*, const std::string&)>("HTMLGenerator:citationForStoreURL:");
}
