/*
 * Builds one HTML page from a header, a block for each highlight with a note, and a footer, by
 * filling the "%@" slots of bundled format files. The book's fields and the image mode are read
 * when documentString runs, so they must be set before it. It then asks the delegate for the
 * count, each annotation and its chapter, and joins the parts with newlines. Filling does no
 * escaping of its own, so book and user texts are escaped before they become arguments.
 */
#include "app/reader/sharing/DXAnnotationHTMLGenerator.h"

#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"
#include "app/reader/sharing/UXImage+Base64.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "app/mediacore/imaging/OBString+Glyphline.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

#include <unicode/uchar.h>

OB_REGISTERS(DXAnnotationHTMLGenerator);

namespace {
constexpr int32_t kHighlightType = 2;

// An empty field gives nothing at all, so the footer shows no stray separator: "London" with ", "
// gives "London, ", while "" gives "". Only the text is escaped, not the suffix.
std::string withSuffix(const std::string& text, std::string_view suffix) {
    return text.empty() ? std::string() : DXEscapedHTMLString(text) + std::string(suffix);
}

// Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. The index must be inside the string and, for a pair, on its first half. A high
// surrogate at the very end is returned as it is.
char32_t codePointAt(const std::u16string& u, size_t i) {
    char32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size()) c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
    return c;
}
}  // namespace

std::string DXAnnotationHTMLGenerator::highlightCSSForAnnotationStyle_underline(int32_t style, bool underline) {
    // Underline wins over the style number, so an underlined highlight gets no background colour.
    // In the coloured styles the plain colour comes before the gradient, so a renderer that
    // rejects the gradient still shows the colour.
    if (underline) return "text-decoration:underline;";
    switch (style) {
        case 1:
            return "background-color:#dff89b; background: -webkit-gradient(linear, left top, left bottom, from(rgba(217,247,143,.5)), "
                   "color-stop(45%, rgba(187,242,67,.75)), to(rgba(203,243,104,.75)));";
        case 2:
            return "background-color: #cae1fe; background: -webkit-gradient(linear, left top, left bottom, from(rgba(163,200,233,.7)), "
                   "color-stop(25%, rgba(204,226,255,1)), to(rgba(179,209,253,1)));";
        case 3:
            return "background-color:#fff19f; background:-webkit-gradient(linear, left top, left bottom, from(rgba(255,240,110,1)), "
                   "color-stop(65%, rgba(255,241,154,.75)), to(rgba(255,240,120,1)));";
        case 4:
            return "background-color:#ffcee7; background: -webkit-gradient(linear, left top, left bottom, from(rgba(255,163,207,.2)), "
                   "color-stop(25%, rgba(255,179,216,.75)), to(rgba(255,163,207,.2)));";
        case 5:
            return "background-color:#ebcdfb; background: -webkit-gradient(linear, left top, left bottom, from(rgba(236,206,251,1)), "
                   "color-stop(85%, rgba(227,180,250,.3)), to(rgba(224,168,248,.5)));";
        default: return "background-color:none;";
    }
}

std::optional<std::string> DXAnnotationHTMLGenerator::replaceNewlines(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string out;
    // Working byte by byte does not split UTF-8 characters, as the byte of "\n" never occurs
    // inside a multibyte one.
    for (char c : *text) out += c == '\n' ? std::string("<br>\n") : std::string(1, c);
    return out;
}

// With the default ellipsis "the sea" becomes "…the sea…", and "The sea." stays as it is. The
// leading test asks for upper or title case, so a text that starts with a digit or with a letter
// of a caseless script also gets an ellipsis in front.
std::string DXAnnotationHTMLGenerator::cleanString(const std::string& text) {
    // This return is needed because the size minus one below would wrap around for an empty
    // string.
    if (text.empty()) return text;
    std::string ellipsis = DXShareLocalizedString("Email_Ellipsis", "\u2026");
    std::u16string u = obUTF16String(text);
    std::string out = text;
    size_t lastStart = u.size() - 1;
    // If the last unit is the second half of a surrogate pair, step back to the first half, so
    // that the whole character is tested and not half of it.
    if (lastStart > 0 && u[lastStart] >= 0xDC00 && u[lastStart] <= 0xDFFF) --lastStart;
    if (!OBCharacterSet::punctuationCharacterSet()->longCharacterIsMember(codePointAt(u, lastStart))) out += ellipsis;
    char32_t first = codePointAt(u, 0);
    if (!u_isupper(UChar32(first)) && !u_istitle(UChar32(first))) out = ellipsis + out;
    return out;
}

// Slots without an argument become empty and surplus arguments are ignored: "<p>%@ %@</p>" with
// only "a" gives "<p>a </p>". Inserted text is not scanned again, so a "%@" inside a title stays
// as text and does not use up the next argument.
std::string DXAnnotationHTMLGenerator::fillFormat(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            if (next < arguments.size()) out += arguments[next];
            ++next;
            // Together with the loop's own step this passes over both characters of the slot.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string DXAnnotationHTMLGenerator::formatFile(std::string_view name) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXAnnotationHTMLGenerator>());
    // A missing bundle, path or file ends in an empty string and not in an error; the part made
    // from that format is then empty too.
    std::string path = bundle ? bundle->pathForResource(name, "html") : std::string();
    std::optional<OBData> data = path.empty() ? std::nullopt : OBFileManager::defaultManager()->contentsAtPath(path);
    return data ? data->toString() : std::string();
}

std::string DXAnnotationHTMLGenerator::documentString() const {
    const std::string header = formatFile("email_header"), footer = formatFile("email_footer"), highlight = formatFile("email_highlight");
    // The logo row is set only in the image mode; otherwise it stays empty and its footer slot
    // adds nothing.
    std::string firstSeparator, secondSeparator, logoRow;
    if (_useInlineImages) {
        firstSeparator = fillFormat("<td colspan=\"2\" height=\"15\" align=\"center\"><img src=\"%@\" width=\"508\" height=\"15\" id=\"separator\"></td>",
                                    {base64ImageNamed("gray-line-with-diddlydo.png")});
        secondSeparator = fillFormat("<td colspan=\"2\" height=\"30\" align=\"center\"><img src=\"%@\" width=\"508\" height=\"15\" id=\"separator\" "
                                     "style=\"margin: 25px 0px;\"></td>",
                                     {base64ImageNamed("gray-line.png")});
        logoRow = fillFormat("<tr><td colspan=\"2\" align=\"center\"><img src=\"%@\" width=\"32\" height=\"36\" alt=\"%@\"></td></tr>",
                             {base64ImageNamed("HTML-OrivaneLogo.png"), DXEscapedHTMLString(DXShareLocalizedString("Print_Acknowledgement", "Folians"))});
    } else {
        firstSeparator = "<td colspan=\"2\" height=\"15\" align=\"center\"><hr color=\"#eeeeee\" width=\"75%\" style:\"-webkit-gradient(linear, 0 0, "
                         "100% 100%, from(white), to(black)\"  id=\"separator\"></td>";
        secondSeparator = "<td colspan=\"2\" height=\"15\" align=\"center\" style=\"padding: 15px 0px;\"><hr color=\"#eeeeee\" width=\"75%\"  "
                          "style:\"-webkit-gradient(linear, 0 0, 100% 100%, from(white), to(black);\"  id=\"separator\"></td>";
    }
    std::vector<std::string> parts;
    // Arguments meet their slots by position alone, so this order must match the slots in the
    // header file. The separator is ready markup and goes in unescaped.
    parts.push_back(fillFormat(header, {DXEscapedHTMLString(DXShareLocalizedString("Email_Highlights_And_Notes_From", "Highlights and notes from")),
                                        DXEscapedHTMLString(_title), DXEscapedHTMLString(_author), firstSeparator}));
    // Without a live delegate the count is 0, and the page consists of header and footer only.
    auto delegate = _delegate.lock();
    uint64_t count = delegate ? delegate->annotationHTMLGeneratorNumberOfAnnotations() : 0;
    Ref<OBDateFormatter> dates = OBDateFormatter::make();
    dates->setDateStyle(OBDateFormatterLongStyle);
    dates->setTimeStyle(OBDateFormatterNoStyle);
    for (uint64_t i = 0; i < count; ++i) {
        DXAnnotation* a = delegate->annotationHTMLGeneratorAnnotationAtIndex(i);
        // The note is tested for a null value, not for empty text. Annotations skipped here leave
        // no gap, since nothing is added to the parts.
        if (!a || a->annotationType() != kHighlightType || a->valueForKey("annotationNote").isNull()) continue;
        std::string chapter = delegate->annotationHTMLGeneratorChapterTitleForAnnotation(a);
        if (chapter.empty()) chapter = DXShareLocalizedString("Bookmark_NoTitle", "Untitled");
        std::string date = dates->stringFromDate(a->annotationCreationDate());
        // In the older case the direction is worked out from the formatted date, before the date
        // is escaped.
        std::string direction = isQuillrunOrLater() ? "auto" : CSSWritingDirection(date);
        // Escaping must come before the line breaks, or the inserted tags would be escaped and
        // show as text. A note "a<b", newline, "c" becomes "a&lt;b<br>", newline, "c".
        std::string note = replaceNewlines(DXEscapedHTMLString(a->annotationNote())).value_or("");
        parts.push_back(fillFormat(highlight, {"date", highlightCSSForAnnotationStyle_underline(a->annotationStyle(), a->annotationIsUnderline()),
                                               direction, DXEscapedHTMLString(date), DXEscapedHTMLString(chapter), note}));
    }
    std::string format = "ePub.";
    // The selector is checked because the C++ default of this optional method returns an empty
    // string, which would otherwise replace "ePub." in the footer.
    if (delegate && obRespondsToSelector(_delegate.object().get(), obSel("annotationHTMLGeneratorBookFormatString")))
        format = DXEscapedHTMLString(delegate->annotationHTMLGeneratorBookFormatString());
    // As in the header, position decides: the separator fills two slots, and the logo row comes
    // last. Publisher parts bring their own punctuation, so an empty one takes its comma or full
    // stop with it.
    parts.push_back(fillFormat(footer, {secondSeparator, DXEscapedHTMLString(_sortAuthor), DXEscapedHTMLString(_title),
                                        withSuffix(_publisherLocation, ", "), withSuffix(_publisherName, ", "), withSuffix(_publisherYear, ". "),
                                        format, secondSeparator, logoRow}));
    std::string document;
    // The newline goes before each part but the first, so two notes give four parts, three
    // newlines and none at the end.
    for (size_t i = 0; i < parts.size(); ++i) document += (i ? "\n" : "") + parts[i];
    return document;
}

void DXAnnotationHTMLGenerator::obRegister(OBRegistry& r) {
    // The optional name must stay the same as the one documentString passes to obSel, or the
    // delegate's format would not be found.
    r.protocol("DXAnnotationHTMLGeneratorDelegate")
        .required<uint64_t()>("annotationHTMLGeneratorNumberOfAnnotations")
        .required<DXAnnotation*(uint64_t)>("annotationHTMLGeneratorAnnotationAtIndex:")
        .required<std::string(DXAnnotation*)>("annotationHTMLGeneratorChapterTitleForAnnotation:")
        .optional<std::string()>("annotationHTMLGeneratorBookFormatString");
    r.def<DXAnnotationHTMLGenerator, OBObject>("DXAnnotationHTMLGenerator")
        .exposed("documentString", &DXAnnotationHTMLGenerator::documentString)
        .property("useInlineImages", &DXAnnotationHTMLGenerator::useInlineImages, &DXAnnotationHTMLGenerator::setUseInlineImages);
}
