/*
 * Produces the HTML document for sharing one annotation by filling a template's placeholders. The
 * excerpt takes the annotation's text, cuts it to the length that the quoting rules allow and
 * turns it into HTML. The chapter line comes from the annotation or, failing that, from the open
 * book. The document shows either a book info section or a citation with a store link, never both.
 * Templates of the annotation shares are read from this class's bundle, the others from the parent
 * class.
 */
#include "app/reader/sharing/DXSingleAnnotationHTMLGenerator.h"

#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

#include <algorithm>

OB_REGISTERS(DXSingleAnnotationHTMLGenerator);

namespace {
// The markers are HTML comments, so one that is left in place shows nothing on the rendered page.
constexpr std::string_view kExcerpt = "<!-- %%EXCERPT%% -->";
constexpr std::string_view kExcerptFrom = "<!-- %%EXERPTFROM%% -->";
constexpr std::string_view kCitation = "<!-- %%CITATION%% -->";
constexpr std::string_view kStoreLink = "<!-- %%STORELINK%% -->";
}  // namespace

std::string DXContextAwareSelectedTextFromAnnotation(DXAnnotation* annotation) {
    if (!annotation) return {};
    std::string selected = annotation->annotationSelectedText();
    // The representative text stands in when nothing is stored as selected.
    return selected.empty() ? annotation->annotationRepresentativeText() : selected;
}

std::string DXStringByReplacingNewLinesWithHTMLBreaks(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '\r' || html[i] == '\n') {
            // A carriage return followed by a line feed is one line end, so "a\r\nb" gives one
            // break, while "a\n\nb" gives two.
            if (html[i] == '\r' && i + 1 < html.size() && html[i + 1] == '\n') ++i;
            out += "<br>";
        } else {
            out += html[i];
        }
    }
    return out;
}

std::string DXSingleAnnotationHTMLGenerator::templateStringForName(std::string_view name) const {
    static const std::vector<std::string_view> ours = {"DXAnnotationShare", "DXAnnotationGroupShare_head",
                                                        "DXAnnotationGroupShare_annotation", "DXAnnotationGroupShare_tail"};
    // The parent class also asks for templates through this method, so a name that is not in the
    // list must be passed on to it.
    if (std::find(ours.begin(), ours.end(), name) == ours.end()) return DXAssetHTMLGenerator::templateStringForName(name);
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXSingleAnnotationHTMLGenerator>());
    std::string path = bundle ? bundle->pathForResource(name, "html") : std::string();
    std::optional<OBData> data = path.empty() ? std::nullopt : OBFileManager::defaultManager()->contentsAtPath(path);
    // A missing bundle, path or file ends in an empty string, not an error.
    return data ? data->toString() : std::string();
}

std::string DXSingleAnnotationHTMLGenerator::longDate(const OBDate& date) {
    // Gives the day without a time, in the wording of the user's locale.
    return OBDateFormatter::localizedStringFromDate_dateStyle_timeStyle(date, OBDateFormatterLongStyle, OBDateFormatterNoStyle);
}

uint64_t DXSingleAnnotationHTMLGenerator::characterCountLimitforAnnotation(DXAnnotation* a) const {
    // Without permission to quote, or without an annotation, no characters are granted.
    if (!_quotingAllowed || !a) return 0;
    // The excerpt may use either text, so the longer one decides; returning its length means that
    // neither is cut.
    uint64_t longest = std::max(obUTF16Length(a->annotationSelectedText()), obUTF16Length(a->annotationRepresentativeText()));
    // Short texts skip the word count: with a word limit of 200, anything under 800 UTF-16 units
    // passes whole.
    if (longest < 4 * _wordLimit) return longest;
    std::string text = a->annotationSelectedText();
    uint64_t covered = 0;
    // For longer texts the limit is the length taken up by the first _wordLimit words, so it
    // depends on the text and is not a fixed number.
    tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength(text, 0, _wordLimit, &covered);
    return covered;
}

std::string DXSingleAnnotationHTMLGenerator::excerpt() const {
    DXAnnotation* a = annotation();
    std::string text = DXContextAwareSelectedTextFromAnnotation(a);
    uint64_t limit = characterCountLimitforAnnotation(a);
    // The cut comes before the escaping. The other way round, an entity such as &amp; would count
    // as five characters and could be split.
    text = DXStringByCuttingAtLength(text, limit, DXShareLocalizedString("Share_Truncation_Ellipsis", "\u2026"));
    // Breaks go in after the escaping, which would otherwise turn their tags into visible text.
    return DXStringByReplacingNewLinesWithHTMLBreaks(DXEscapedHTMLString(text));
}

std::string DXSingleAnnotationHTMLGenerator::chapterTitle() const {
    DXAnnotation* a = annotation();
    if (!a) return {};
    std::string chapter = a->chapterTitle();
    if (chapter.empty())
        if (DXAnnotationPaginationDataSource* source = paginationDataSource()) chapter = source->chapterTitleForAnnotation(a);
    std::string page = a->valueForKey("physicalPageNumber").stringValue();
    // With the default format, the chapter "Chapter One" and the page "12" give "Chapter One, page
    // 12".
    if (!page.empty())
        chapter += ", " + obStringWithFormat(DXShareLocalizedString("Share_Physical_Page_Number", "page %@"), page);
    return chapter;
}

std::string DXSingleAnnotationHTMLGenerator::documentString() const {
    std::optional<std::string> info = bookInfoSection();
    // The test is whether a section exists, not whether it has text: an info section that is
    // present but empty still suppresses the citation and the link.
    std::string citation = info ? std::string() : citationIncludingStoreURL(false);
    std::string link = info ? std::string() : storeLink();
    std::string html = templateStringForName("DXAnnotationShare");
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorStylePlaceholder, styleSection());
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorInsertionHeaderPlaceholder, insertionHeaderSection());
    // The excerpt arrives escaped, so words in the book that look like one of the comment markers
    // above no longer begin with "<" and are not replaced by the later steps.
    DXReplaceTemplatePlaceholder(html, kExcerpt, excerpt());
    DXReplaceTemplatePlaceholder(html, kExcerptFrom, DXEscapedHTMLString(DXShareLocalizedString("Email_All_Excerpts_from", "Excerpts From")));
    DXReplaceTemplatePlaceholder(html, kCitation, citation);
    DXReplaceTemplatePlaceholder(html, kStoreLink, link);
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorBookInfoSectionPlaceholder, info.value_or(""));
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder, disclaimerSection());
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorReadingDirection, readingDirectionValue());
    // This is the day of sharing, not the day the annotation was made.
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorDate, DXEscapedHTMLString(longDate(OBDate::now())));
    DXReplaceTemplatePlaceholder(html, kDXAssetHTMLGeneratorChapter, DXEscapedHTMLString(chapterTitle()));
    return html;
}

// The names given here are strings, so renaming a method does not change the name under which it
// is looked up.
void DXSingleAnnotationHTMLGenerator::obRegister(OBRegistry& r) {
    r.def<DXSingleAnnotationHTMLGenerator, DXAssetHTMLGenerator>("DXSingleAnnotationHTMLGenerator")
        .adopts("DXUserPublishingDataSource")
        .exposed("userPublishing:isLocalGenerationEnabledForStoreId:",
                 &DXSingleAnnotationHTMLGenerator::userPublishing_isLocalGenerationEnabledForStoreId)
        .exposed("excerpt", &DXSingleAnnotationHTMLGenerator::excerpt)
        .exposed("chapterTitle", &DXSingleAnnotationHTMLGenerator::chapterTitle);
}
