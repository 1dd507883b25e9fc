/*
 * Builds an HTML document from three templates: a head, one entry per annotation and a tail,
 * joined by newlines. Plain texts are escaped before they replace a placeholder, because what goes
 * in is read as markup. The citations setting decides whether entries quote the selection or show
 * a coloured date, and which annotations get an entry. The print setting affects the tail, where
 * it rules out the book information and the store link.
 */
#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"

#include "app/reader/sharing/DXAnnotationActivityItemProviderSource.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/frameworks/vxcommoncore/DXAnnotation+DXAttributedText.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

OB_REGISTERS(DXAnnotationGroupHTMLGenerator);

namespace {
// The placeholders are HTML comments, so one left in the document would not show on the page.
// Their text has to match the templates exactly.
constexpr std::string_view kNotesFrom = "<!-- %%NOTESFROM%% -->";
constexpr std::string_view kBookTitle = "<!-- %%BOOKTITLE%% -->";
constexpr std::string_view kAuthor = "<!-- %%AUTHOR%% -->";
constexpr std::string_view kNote = "<!-- %%ANNOTATIONNOTE%% -->";
constexpr std::string_view kRepresentativeText = "<!-- %%ANNOTATIONREPRESENTATIVETEXT%% -->";
constexpr std::string_view kMarkerColor = "<!-- %%ANNOTATIONMARKETCOLOR%% -->";
constexpr std::string_view kAllExcerptsFrom = "<!-- %%ALLEXCERPTSFROM%% -->";
constexpr std::string_view kCitation = "<!-- %%CITATION%% -->";
constexpr std::string_view kStoreLink = "<!-- %%STORELINK%% -->";
// An annotation type, not a style: style 3 is yellow in CSSClassForStyle.
constexpr int32_t kPlaceholderType = 3;

// Inserts its argument as markup, so callers must escape the text first.
std::string underlined(std::string_view html) {
    return "<span class=\"underline\"><span style=\"color:black;\">" + std::string(html) + "</span></span>";
}
}  // namespace

std::string DXAnnotationGroupHTMLGenerator::documentString() const {
    return headBody() + "\n" + annotationsBody() + "\n" + tailBody();
}

std::string DXAnnotationGroupHTMLGenerator::bookTitleSection() const { return DXEscapedHTMLString(title()); }

std::string DXAnnotationGroupHTMLGenerator::headBody() const {
    std::string html = templateStringForName("DXAnnotationGroupShare_head");
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorStylePlaceholder, styleSection());
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorInsertionHeaderPlaceholder, insertionHeaderSection());
    // Upper case comes before escaping; the other way round, an entity such as &amp; would turn
    // into &AMP;.
    DXReplaceTemplatePlaceholder(html, kNotesFrom, DXEscapedHTMLString(obUppercaseString(DXShareLocalizedString("Email_Notes_From", "Notes from"))));
    // Escaping also protects the later replacements: a title containing the author placeholder now
    // starts with &lt; and no longer matches it.
    DXReplaceTemplatePlaceholder(html, kBookTitle, bookTitleSection());
    DXReplaceTemplatePlaceholder(html, kAuthor, DXEscapedHTMLString(author()));
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorReadingDirection, readingDirectionValue());
    return html;
}

std::string DXAnnotationGroupHTMLGenerator::annotationsBody() const {
    if (annotations().empty()) return {};
    const std::string entryTemplate = templateStringForName("DXAnnotationGroupShare_annotation");
    Ref<OBDateFormatter> dates = OBDateFormatter::make();
    dates->setDateStyle(OBDateFormatterLongStyle);
    dates->setTimeStyle(OBDateFormatterNoStyle);
    std::string body;
    bool first = true;
    for (const Ref<DXAnnotation>& a : annotations()) {
        if (a->annotationType() == kPlaceholderType) continue;
        // Without quoting, an annotation that has no note would show nothing but its chapter and
        // date, so it gets no entry.
        if (!areCitationsAllowed() && a->annotationNote().empty()) continue;
        // Placeholders are replaced in place, so each entry starts from a fresh copy of the
        // template.
        std::string entry = entryTemplate;
        std::string chapter = chapterTitleForAnnotation(a.get());
        // Reached only when both chapter and page are missing, as a page alone already gives a
        // title.
        if (chapter.empty()) chapter = DXShareLocalizedString("Bookmark_NoTitle", "Untitled");
        std::string date = dates->stringFromDate(a->annotationCreationDate());
        // Both forms are kept: the escaped one goes beside quoted text, the plain one to the
        // highlight method, which escapes for itself.
        std::string dateHTML = DXEscapedHTMLString(date);
        std::string quoted;
        if (areCitationsAllowed()) {
            // Escaping has to come first, or the break tags would be escaped too and show as text.
            quoted = DXStringByReplacingNewLinesWithHTMLBreaks(
                DXEscapedHTMLString(DXAnnotationActivityItemProviderSource::truncatedAnnotationSelectedText(a.get())));
            if (a->annotationIsUnderline()) quoted = underlined(quoted);
        } else {
            // Without the quoted text the date carries the highlight's colour.
            dateHTML = htmlHighlightForString_style_isUnderline(date, a->annotationStyle(), a->annotationIsUnderline());
        }
        DXReplaceTemplatePlaceholder(entry, kDXAssetHTMLGeneratorChapter, DXEscapedHTMLString(chapter));
        DXReplaceTemplatePlaceholder(entry, kDXAssetHTMLGeneratorDate, dateHTML);
        DXReplaceTemplatePlaceholder(entry, kNote, DXStringByReplacingNewLinesWithHTMLBreaks(DXEscapedHTMLString(a->annotationNote())));
        // With citations off the quoted text is empty, so this just clears the placeholder.
        DXReplaceTemplatePlaceholder(entry, kRepresentativeText, quoted);
        DXReplaceTemplatePlaceholder(entry, kMarkerColor, CSSClassForStyle(a->annotationStyle()));
        // The flag changes only after an entry is added, so skipped annotations leave no blank
        // line in front of the first entry.
        body += (first ? "" : "\n") + entry;
        first = false;
    }
    return body;
}

std::string DXAnnotationGroupHTMLGenerator::tailBody() const {
    std::string heading = annotations().size() <= 1 ? DXShareLocalizedString("Email_Excerpt_from", "Excerpt From")
                                                    : DXShareLocalizedString("Email_All_Excerpts_from", "Excerpts From");
    // There are three outcomes. In mail, book information replaces both citation and link; mail
    // without it gets the citation and the link; print gets the citation alone.
    std::optional<std::string> info = isForPrint() ? std::nullopt : bookInfoSection();
    // The store address is left out of the citation because the link has a placeholder of its own.
    std::string citation = info ? std::string() : citationIncludingStoreURL(false);
    std::string link = info || isForPrint() ? std::string() : storeLink();
    std::string html = templateStringForName("DXAnnotationGroupShare_tail");
    DXReplaceTemplatePlaceholder(html, kAllExcerptsFrom, DXEscapedHTMLString(heading));
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorBookInfoSectionPlaceholder, info.value_or(""));
    // Citation and link go in unescaped, so both must already be HTML when they get here.
    DXReplaceTemplatePlaceholder(html, kCitation, citation);
    DXReplaceTemplatePlaceholder(html, kStoreLink, link);
    return html;
}

// The record's own chapter title wins over the one from the open book. With chapter "Volume I" and
// page 12 the default wording gives "Volume I, page 12"; with no chapter it is just "page 12". The
// result is plain text for the caller to escape.
std::string DXAnnotationGroupHTMLGenerator::chapterTitleForAnnotation(DXAnnotation* a) const {
    if (!a) return {};
    std::string chapter = a->chapterTitle();
    if (chapter.empty())
        if (DXAnnotationPaginationDataSource* source = paginationDataSource()) chapter = source->chapterTitleForAnnotation(a);
    std::string page = a->valueForKey("physicalPageNumber").stringValue();
    if (page.empty()) return chapter;
    std::string pageText = obStringWithFormat(DXShareLocalizedString("Share_Physical_Page_Number", "page %@"), page);
    return chapter.empty() ? pageText : chapter + ", " + pageText;
}

std::string DXAnnotationGroupHTMLGenerator::CSSClassForStyle(int32_t style) {
    switch (style) {
        case 1: return "green";
        case 2: return "blue";
        case 3: return "yellow";
        case 4: return "pink";
        case 5: return "purple";
        // Zero and unknown styles end up here, so the class attribute is never empty.
        default: return "defaultColor";
    }
}

// Takes plain text; passing escaped text would escape it twice. Underlining wins over the style,
// whose colour class is then not used.
std::string DXAnnotationGroupHTMLGenerator::htmlHighlightForString_style_isUnderline(std::string_view text, int32_t style, bool underline) {
    std::string escaped = DXEscapedHTMLString(text);
    if (underline) return underlined(escaped);
    return "<span class=\"" + CSSClassForStyle(style) + "\">" + escaped + "</span>";
}

std::string DXAnnotationGroupHTMLGenerator::htmlAnnotatedStringForAnnotation(DXAnnotation* a) const {
    if (!a) return {};
    uint64_t limit = characterCountLimitforAnnotation(a);
    // The length passed is only a possible one, so the text can come back longer than the limit
    // and is measured again below.
    Ref<GFAttributedString> annotated = annotatedAttributedStringForAnnotation_withPossibleLength(a, int64_t(limit));
    std::string text = annotated ? annotated->string() : std::string();
    bool cut = obUTF16Length(text) > limit;
    // Cuts at the start of the character that contains the limit. With a limit of 10 and an emoji
    // on units 9 and 10, the text ends at 9 and the emoji is dropped whole.
    if (cut) text = obSubstringToIndex(text, obRangeOfComposedCharacterSequenceAtIndex(text, limit).location);
    // The first styled run is marked; the rest stays plain text.
    std::string html;
    bool marked = false;
    if (annotated)
        annotated->enumerateAttributes({0, int64_t(obUTF16Length(text))}, [&](const OBDictionary& attributes, GFRange range) {
            std::string part = obSubstringWithRange(text, {uint64_t(range.location), uint64_t(range.length)});
            OBValue style = attributes[kDXAnnotationStyleAttributeName];
            // Runs that are plain, blue and plain give text, one blue span and text; a second
            // styled run would come out as plain text.
            if (!marked && !style.isNull()) {
                html += htmlHighlightForString_style_isUnderline(part, int32_t(style.longLongValue()), a->annotationIsUnderline());
                marked = true;
            } else {
                html += DXEscapedHTMLString(part);
            }
        });
    if (cut) html += DXEscapedHTMLString(DXShareLocalizedString("Share_Truncation_Ellipsis", "\u2026"));
    std::string store = storeURL();
    // The link needs both a store page and a location. The joined address is escaped because it
    // stands inside a quoted attribute.
    if (!store.empty() && !a->annotationLocation().empty())
        html = "<a href=\"" + DXEscapedHTMLString(store + "#" + a->annotationLocation()) + "\" class=\"annotationrepresentativetext\">" +
               html + "</a>";
    // Done last, since the break tags must not pass through the escaping above.
    return DXStringByReplacingNewLinesWithHTMLBreaks(html);
}

void DXAnnotationGroupHTMLGenerator::obRegister(OBRegistry& r) {
    r.def<DXAnnotationGroupHTMLGenerator, DXSingleAnnotationHTMLGenerator>("DXAnnotationGroupHTMLGenerator")
        .exposed("headBody", &DXAnnotationGroupHTMLGenerator::headBody)
        .exposed("annotationsBody", &DXAnnotationGroupHTMLGenerator::annotationsBody)
        .exposed("tailBody", &DXAnnotationGroupHTMLGenerator::tailBody);
}
