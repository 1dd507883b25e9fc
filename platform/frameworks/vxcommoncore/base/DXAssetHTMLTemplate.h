#pragma once
// The placeholders of the book documents' HTML templates and the two helpers that fill them.
// Placeholders are HTML comments, which escaped text can never hold.

#include <string>
#include <string_view>

inline constexpr std::string_view kDXAssetHTMLGeneratorStylePlaceholder = "<!--kDXAssetHTMLGeneratorStylePlaceholder-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorInsertionHeaderPlaceholder =
    "<!--kDXAssetHTMLGeneratorInsertionHeaderPlaceholder-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorBookInfoSectionPlaceholder =
    "<!--kDXAssetHTMLGeneratorBookInfoSectionPlaceholder-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder =
    "<!--kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorReadingDirection = "<!--kDXAssetHTMLGeneratorReadingDirection-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorDate = "<!--kDXAssetHTMLGeneratorDate-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorChapter = "<!--kDXAssetHTMLGeneratorChapter-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorCitationPlaceholder = "<!--kDXAssetHTMLGeneratorCitationPlaceholder-->";
inline constexpr std::string_view kDXAssetHTMLGeneratorStoreLinkPlaceholder = "<!--kDXAssetHTMLGeneratorStoreLinkPlaceholder-->";

// "DXReplaceTemplatePlaceholder:withString:": every occurrence of the placeholder becomes the (HTML) string.
void DXReplaceTemplatePlaceholder(std::string& templateString, std::string_view placeholder, std::string_view html);
// Text as HTML: "&", "<", ">", quotes and apostrophes as entities.
std::string DXEscapedHTMLString(std::string_view text);
