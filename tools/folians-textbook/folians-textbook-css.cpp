/*
 * Turns one CSS file into a single JSON line. The sheet's path is first made relative to a package
 * folder, then its text goes through the parser, which fills the rule, font and page collections
 * that the JSON is built from. An unreadable sheet or a failed print gives status 1, while an
 * incomplete parse is reported in the output and leaves the status at 0.
 */
#include "folians-textbook-css.h"

#include "folians-textbook-output.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSStyleParser.h"
#include "app/import/textbook/PFXArchive.h"
#include "platform/core/OBData.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// [[KIND, VALUE]…]; a function's VALUE is [NAME, its arguments].
OBValue valuesJSON(const PFSValueList& values) {
    OBArray out;
    for (const Ref<PFSPair>& p : values) {
        OBValue value = p->value();
        // For a function the pair's value is an array whose first element is the name. The
        // arguments come from the pair itself and go through this same function, so a function
        // among the arguments comes out nested in the same form.
        if (p->type() == PFSTokenFUNCTION) value = OBArray{p->value().array()[0], valuesJSON(p->functionArguments())};
        out.push_back(OBValue(OBArray{OBValue(int64_t(p->type())), value}));
    }
    return OBValue(out);
}

OBValue declarationsJSON(const PFSDeclarations& declarations) {
    OBDictionary out;
    for (const auto& [name, values] : declarations) out.set(name, valuesJSON(*values));
    return OBValue(out);
}

}  // namespace

int foliansTextbookCss(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    std::string package;
    // The option may be repeated, and the last folder given wins.
    while (!args.atEnd()) {
        if (args.take("--package")) package = args.takeWord("package folder");
        else args.failUnexpected();
    }
    // Both paths are resolved the same way, because the comparison below works on path text alone:
    // a link resolved on one side and not on the other would make a sheet inside the package look
    // outside it. Without --package the sheet's own folder is the root, so css/main.css becomes
    // main.css.
    std::error_code ec;
    const fs::path sheet = fs::weakly_canonical(fs::absolute(file), ec);
    const fs::path root = fs::weakly_canonical(fs::absolute(package.empty() ? sheet.parent_path() : fs::path(package)), ec);
    const fs::path relative = sheet.lexically_relative(root);
    // The empty test must come first, since an empty path has no first component to read. With
    // root book, the sheet other/a.css gives ../other/a.css and is refused, but a folder named
    // ..css passes, as whole components are compared.
    if (relative.empty() || *relative.begin() == "..") ToolArguments::fail("FILE is not inside the package folder");
    std::optional<OBData> data = OBData::dataWithContentsOfFile(file);
    if (!data) {
        std::fprintf(stderr, "folians-textbook: cannot read %s\n", file.c_str());
        return 1;
    }
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(root.string());
    // An archive that cannot be opened or is not valid becomes a null pointer here, and the sheet
    // is still parsed from the text already read.
    const PFSSheetSource source{relative.generic_string(), archive && archive->isValid() ? archive.get() : nullptr};
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    Ref<PFSPageCache> pages = PFSPageCache::make();
    const std::string text = data->toString();
    const bool complete =
        PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(text.c_str(), rules, fonts, source, pages.get());

    // A list, not a dictionary keyed by selector, so two entries with the same selector text both
    // stay, in the order entries() gives them.
    OBArray ruleList;
    for (const auto& [selector, declarations] : rules.entries())
        ruleList.push_back(OBValue(OBDictionary{{"selector", OBValue(selector->cssText())},
                                                {"specificity", OBValue(int64_t(selector->specificity()))},
                                                {"declarations", declarationsJSON(*declarations)}}));
    OBDictionary fontList;
    for (const auto& [key, declarations] : fonts) fontList.set(key, declarationsJSON(*declarations));
    OBArray masters;
    for (const auto& [name, page] : pages->masterPages()) masters.push_back(OBValue(name));
    return foliansTextbookPrintLine(OBValue(OBDictionary{
               {"complete", OBValue(complete)},
               {"rules", OBValue(ruleList)},
               {"fonts", OBValue(fontList)},
               {"pages", OBValue(OBDictionary{{"masters", OBValue(masters)}, {"pages", OBValue(int64_t(pages->pageCount()))}})}}))
               ? 0
               : 1;
}
