/*
 * Checks the style parser by turning what it produced into short strings and comparing those with
 * literals. The parse helper runs a text against a fresh rule dictionary, font dictionary and page
 * cache, and the describe overloads flatten rules, declarations and values from the outside in.
 * Most tests feed it small inline sheets; the import tests add an in-memory archive that logs the
 * names asked of it, so they can assert both the rules and the reads. Tests that count warnings
 * open a message context before the parse and remove it after reading them.
 */
#include "app/import/css/PFSStyleParser.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/QCMessageContext.h"

#include "platform/frameworks/rvutility/zip/SFUMemoryDataRepresentation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Names stand in for token numbers so the expected strings stay readable. A kind outside the table
// prints as its decimal number, which makes an unexpected token show up in the failure text
// instead of being hidden.
std::string kindName(int64_t kind) {
    static const std::map<int64_t, std::string> names{
        {',', "OP"}, {'/', "OP"}, {PFSTokenSTRING, "STRING"}, {PFSTokenIDENT, "IDENT"}, {PFSTokenHASH, "HASH"},
        {PFSTokenEMS, "EMS"}, {PFSTokenPX, "PX"}, {PFSTokenPERCENTAGE, "PERCENTAGE"}, {PFSTokenNUMBER, "NUMBER"},
        {PFSTokenURI, "URI"}, {PFSTokenFUNCTION, "FUNCTION"}, {PFSTokenMSO_DATETIME, "MSO_DATETIME"},
        {PFSTokenUNICODERANGE, "UNICODERANGE"}};
    auto it = names.find(kind);
    return it == names.end() ? std::to_string(kind) : it->second;
}

std::string describe(const PFSValueList& values) {
    std::string out;
    for (const Ref<PFSPair>& p : values) {
        if (!out.empty()) out += ' ';
        out += kindName(p->type()) + "(";
        // The function's name already ends in "(", so the one ")" added below closes the output:
        // rgb(1, 2) prints as "FUNCTION(rgb(NUMBER(1) OP(,) NUMBER(2))".
        if (p->type() == PFSTokenFUNCTION) out += p->value().array()[0].string() + describe(p->functionArguments());
        else out += p->value().string();
        out += ")";
    }
    return out;
}

std::string describe(const PFSDeclarations& declarations) {
    std::string out;
    for (const auto& [name, values] : declarations) out += name + ":" + describe(*values) + ";";
    return out;
}

// The rules in parse order as "selector{name:KIND(value) …;}", one after the other.
std::string describe(const PFSRuleDictionary& rules) {
    std::string out;
    for (const auto& [selector, declarations] : rules.entries()) out += selector->cssText() + "{" + describe(*declarations) + "}";
    return out;
}

// Rules are kept as text, while fonts and pages stay live objects because the tests look up single
// entries in them.
struct Parsed {
    bool complete;
    std::string rules;
    PFSFontDictionary fonts;
    Ref<PFSPageCache> pages;
};

// The source's path is what url() references resolve against, so "img/a.png" becomes
// "OPS/css/img/a.png" by default. The default has no archive, so a test of imports must pass its
// own source.
Parsed parse(const std::string& text, const PFSSheetSource& source = {"OPS/css/book.css", nullptr}) {
    PFSRuleDictionary rules;
    Parsed out{false, "", {}, PFSPageCache::make()};
    out.complete = PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(text.c_str(), rules, out.fonts, source,
                                                                                      out.pages.get());
    out.rules = describe(rules);
    return out;
}

TEST(PFSStyleParser, SheetsParseOrStopAndKeepTheRulesCompletedBeforeTheError) {
    const struct {
        std::string text;
        // False does not mean an empty result: "p{}}" stops at the extra brace and still keeps
        // "p{}".
        bool complete;
        // Compounds print their parts in sorted order and not as written, and a group prints one
        // rule a selector, so "p, q {}" expects "p{}q{}".
        std::string rules;
    } cases[] = {
        {"", true, ""},
        {"  ", false, ""},
        {"@charset 'utf-8';", false, ""},
        {"@charset 'utf-8';\np{}", true, "p{}"},
        {"p, q {}", true, "p{}q{}"},
        {"x{} p , q {}", false, "x{}"},
        {"a > b {}", false, ""},
        {"a + b {}", false, ""},
        {"a>b{}", true, "a{}"},
        {"h1+p{}", true, "h1{}"},
        {"p /* c */ q {}", false, ""},
        {"p /* c */ {}", false, ""},
        {"p/* c */ q {}", true, "p q{}"},
        {"p { color /* c */ : red }", true, "p{color:IDENT(red);}"},
        {"a :hover{}", true, "a :hover{}"},
        {"a: hover{}", false, ""},
        {"a::before{}", false, ""},
        {"[lang]{}", false, ""},
        {"a:nth-child(2){}", false, ""},
        {"a:nth-child(odd){}", true, "a:FUNCTION nth-child(oddENDFUNCTION{}"},
        {"a:lang(en){}", true, "a:FUNCTION lang(enENDFUNCTION{}"},
        {"p[lang]{}", true, "p{}"},
        {"(lang=en){}", true, "(lang=en){}"},
        {"(lang ~= 'en'){}", true, "(langINCLUDED'en'){}"},
        {"p.a#x.b{}", true, "p#x.b.a{}"},  // "#x.b" is one HASH
        {"div p.x *{}", true, "div p.x *{}"},
        {"@media screen and (min-width: 1px) {}", false, ""},
        {"@media print, screen {p{}}", true, "p{}"},
        {"@media print {p{}} q{}", true, "q{}"},
        {"@media print {@media screen {p{}}}", false, ""},
        {"@media screen {@font-face{}}", false, ""},
        {"p{} @namespace x;", false, "p{}"},
        {"@namespace x; @namespace y;", false, ""},
        {"@namespace svg 'http://www.w3.org/2000/svg'; p{}", true, "p{}"},
        {"p{color:red} p{margin:0}", true, "p{color:IDENT(red);margin:NUMBER(0);}"},
        {"p{color:red; color:blue}", true, "p{color:IDENT(blue);}"},
        {"p{x: 1e3}", false, ""},
        {"q{} p{x: f()}", false, "q{}"},
        {"p{a: - 1px}", false, ""},
        {"p{}}", false, "p{}"},
        {"p{margin:-1px +2px}", true, "p{margin:PX(-1) PX(2);}"},
        {"p{font:12px/1.5 a, b}", true, "p{font:PX(12) OP(/) NUMBER(1.5) IDENT(a) OP(,) IDENT(b);}"},
        {"p{color: rgb(1, 2, 3)}", true, "p{color:FUNCTION(rgb(NUMBER(1) OP(,) NUMBER(2) OP(,) NUMBER(3));}"},
        {"p{color:red !important}", true, "p{color:IDENT(red);}"},
        {"p{color:red !ie}", true, "p{color:IDENT(red);}"},
        {"p{w:50% 'a b' #fff 20100101T1200 U+00??}", true,
         "p{w:PERCENTAGE(50) STRING(a b) HASH(fff) MSO_DATETIME(20100101) UNICODERANGE();}"},
        {"p{b:url( 'img/a.png' ) url(#f) url(../x.png) url(http://e.org/a.png) url(../../../a.png)}", true,
         "p{b:URI(url(OPS/css/img/a.png)) URI(url(#f)) URI(url(OPS/x.png)) URI(url()) URI(url());}"},
        {"<!-- p{} -->", true, "p{}"},
        {"@unknown foo { a: b } p{}", true, "p{}"},
        {"p{a:1} q{b", false, "p{a:NUMBER(1);}"},
    };
    for (const auto& c : cases) {
        // The trace names the failing sheet, and the EXPECT checks let the remaining rows run
        // after a failure.
        SCOPED_TRACE(c.text);
        const Parsed p = parse(c.text);
        EXPECT_EQ(p.complete, c.complete);
        EXPECT_EQ(p.rules, c.rules);
    }
}

TEST(PFSStyleParser, GroupsShareOneValueListAndSelectorsCarryTheirParseOrder) {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    // This text has no page rules and no references, so an empty source and a null page cache are
    // enough.
    ASSERT_TRUE(PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache("a, b {x: 1} div p {}", rules, fonts, {}, nullptr));
    ASSERT_EQ(rules.size(), 3u);
    // The two Refs are compared, not their printed values, because the group is meant to hold one
    // list. Code that changed the list through "a" would change it for "b" as well.
    EXPECT_EQ(rules.entries()[0].second->at("x"), rules.entries()[1].second->at("x"));
    EXPECT_EQ(rules.entries()[1].first->parseOrder(), 1u);
    // "div" and "p" are one selector begun at order 2.
    EXPECT_EQ(rules.entries()[2].first->specificity(), (uint64_t(512) << 32) + 2);
}

// The positioned-slots list decides which of a page's slots stay. Page "m" declares "a" and "b"
// but lists only "a", so "b" is dropped. The "m:first" rule leaves no trace: the width stays 10px,
// and slot "z" appears nowhere.
TEST(PFSStyleParser, PagesSlotsAndFlowsEnterThePageCache) {
    const Parsed p = parse(
        "@page m { width: 10px; ::slot(a) { x: 1 } ::slot(b) {} -folians-positioned-slots: a; }"
        "@page m:first { width: 1px; ::slot(z) {} }"
        "@page ::nth-instance { ::slot(a) {} ::slot(b) {} ::slot(c) {} ::slot(d) {} -folians-positioned-slots: a, f(b, c); }"
        "@page ::NTH-INSTANCE { ::slot(a) {} -folians-positioned-slots: ; }");
    ASSERT_TRUE(p.complete);
    ASSERT_EQ(p.pages->masterPages().size(), 1u);
    PFSPage* m = p.pages->masterPageWithName("m");
    ASSERT_TRUE(m);
    EXPECT_EQ(describe(**m->valueForProperty("width")), "PX(10)");
    ASSERT_EQ(m->slots().size(), 1u);
    EXPECT_EQ(describe(**m->slotWithId("a")->valueForProperty("x")), "NUMBER(1)");
    ASSERT_EQ(p.pages->pageCount(), 2u);
    PFSPage* first = p.pages->pageWithIndex(0);
    // Slots named inside f(b, c) count as listed, so "a", "b" and "c" stay and the unlisted "d"
    // goes.
    EXPECT_EQ(first->slots().size(), 3u);
    EXPECT_FALSE(first->slotWithId("d"));
    ASSERT_EQ(first->flows().size(), 1u);
    // A function in the list becomes one flow holding its arguments first and its own name last;
    // the plain "a" makes no flow.
    EXPECT_EQ(first->flows()[0], (std::vector<std::string>{"b", "c", "f"}));
    // The upper-case rule counts as a second instance page, and its empty list keeps none of its
    // slots.
    EXPECT_TRUE(p.pages->pageWithIndex(1)->slots().empty());
}

TEST(PFSStyleParser, PageRulesThatStopKeepWhatTheirBlockHadRead) {
    // A page rule needs a name or ::nth-instance, and a pseudo-class must touch the name:
    // "m:first" parses, "m :first" does not.
    EXPECT_FALSE(parse("@page {}").complete);
    EXPECT_FALSE(parse("@page :first {}").complete);
    EXPECT_FALSE(parse("@page m :first {}").complete);
    // The positioned slots come last and end with ";".
    const Parsed p = parse("@page m { a: 1; ::slot(s) {} -folians-positioned-slots: s } q{}");
    EXPECT_FALSE(p.complete);
    ASSERT_TRUE(p.pages->masterPageWithName("m"));
    // The slot was complete before the missing ";" stopped the parse, so it stays on the page
    // although the page's block never finished.
    EXPECT_EQ(p.pages->masterPageWithName("m")->slots().size(), 1u);
    // "q{}" lies behind the error and is never reached.
    EXPECT_EQ(p.rules, "");
}

// A key is the family, the weight with six decimals and the style, joined without separators. Of
// "a, Georgia" the last family is used, and bold becomes 700. A face without weight and style gets
// 400 and normal, 950 is cut to 900, and a quoted style adds nothing to the key. A family given as
// a function yields no entry, which leaves three keys for four faces.
TEST(PFSStyleParser, FontFacesAreKeyedByFamilyWeightAndStyle) {
    const Parsed p = parse(
        "@font-face { font-family: a, Georgia; font-weight: bold; font-style: italic; src: url(f.otf) }"
        "@font-face { font-family: 'Sans'; }"
        "@font-face { font-family: 'Sans'; font-style: 'x'; font-weight: 950 }"
        "@font-face { font-family: f(x); }");
    ASSERT_TRUE(p.complete);
    std::vector<std::string> keys;
    for (const auto& [key, d] : p.fonts) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Georgia700.000000italic", "Sans400.000000normal", "Sans900.000000"}));
    // References in a font face resolve against the sheet's path as those in rules do.
    EXPECT_EQ(describe(*p.fonts.at("Georgia700.000000italic")->at("src")), "URI(url(OPS/css/f.otf))");
}

TEST(PFSStyleParser, ExhaustingTheParserStackStopsTheParseAndKeepsCompletedRules) {
    // "p" is closed before the nesting begins, so it must survive; "q" is still open when the
    // stack runs out and must not appear.
    std::string deep = "p{a:1} q{b:";
    for (int i = 0; i < 6000; ++i) deep += "f(";
    deep += "1";
    for (int i = 0; i < 6000; ++i) deep += ")";
    deep += "}";
    const Parsed p = parse(deep);
    EXPECT_FALSE(p.complete);
    EXPECT_EQ(p.rules, "p{a:NUMBER(1);}");
    // The 1000 levels here show that depth alone is no error: the parse fails only somewhere
    // between this and the 6000 above.
    std::string nested = "r{c:";
    for (int i = 0; i < 1000; ++i) nested += "f(";
    nested += "1";
    for (int i = 0; i < 1000; ++i) nested += ")";
    EXPECT_TRUE(parse(nested + "}").complete) << "past the first 200 states the stack grows";
    EXPECT_FALSE(parse(std::string(1 << 20, '{')).complete);
}

TEST(PFSStyleParser, ASheetPastTheLimitIsNotParsed) {
    // The rule stands first and the padding makes the text six bytes longer than the limit. An
    // empty result therefore shows that the sheet was refused whole and not cut at the limit.
    std::string big = "p{a:1}";
    big.append(PFSStyleParser::kMaximumSheetBytes, ' ');
    QCMessageContext::createContextForCurrentThread();
    const Parsed p = parse(big);
    // The warnings are taken while the context still exists, since the next line removes it.
    const auto warnings = QCMessageContext::getWarningArray();
    QCMessageContext::removeContextForCurrentThread();
    EXPECT_FALSE(p.complete);
    EXPECT_EQ(p.rules, "");
    ASSERT_TRUE(warnings);
    EXPECT_EQ(warnings->size(), 1u) << "the document goes on, told of the sheet it lost";
    // The explicit length, 6 + 1 + 6 bytes, carries the NUL into the string. The helper hands over
    // c_str(), so the parser sees "p{a:1}" alone and calls it complete.
    EXPECT_TRUE(parse(std::string("p{a:1}\0q{b:2}", 13)).complete);
}

// A package of sheets held in memory, read as the archive reads entries.
class MemoryArchive : public PFXEntryArchive {
public:
    // The transparent comparison lets find() take the string_view without building a string.
    std::map<std::string, std::string, std::less<>> files;
    // Names are logged before the lookup, so a request for an absent sheet shows up too. The field
    // is mutable because entryWithName is const.
    mutable std::vector<std::string> reads;
    Ref<SFUDataRepresentation> entryWithName(std::string_view name) const override {
        reads.emplace_back(name);
        auto it = files.find(name);
        if (it == files.end()) return nullptr;
        return SFUMemoryDataRepresentation::makeWithDataNoCopy(OBData::fromString(it->second));
    }
};

TEST(PFSStyleParser, ImportsReadPackageSheetsBoundedAndWithoutCycles) {
    auto archive = make<MemoryArchive>();
    archive->files = {
        {"OPS/css/a.css", "@import 'b.css'; a{x:1}"},
        {"OPS/css/b.css", "@import url(a.css); b{y:2}"},
        {"OPS/p.css", "@import 'print.css' print; @import 'missing.css'; @import 'http://e.org/x.css'; "
                      "@import '../../x.css'; @import 'css/b.css' screen; p{}"},
    };
    for (int i = 0; i < 12; ++i)
        archive->files["OPS/d" + std::to_string(i) + ".css"] = "@import 'd" + std::to_string(i + 1) + ".css'; d" + std::to_string(i) + "{}";
    // a → b → a: the second a is declined and b's rules are merged at the point of its import.
    Parsed cycle = parse(archive->files["OPS/css/a.css"], {"OPS/css/a.css", archive.get()});
    EXPECT_TRUE(cycle.complete);
    EXPECT_EQ(cycle.rules, "b{y:NUMBER(2);}a{x:NUMBER(1);}");
    // The text of a.css came in as an argument, so only b.css is read from the archive.
    EXPECT_EQ(archive->reads, (std::vector<std::string>{"OPS/css/b.css"}));

    // Imported sheets resolve against the outermost sheet's path (b's "a.css" is OPS/a.css here); print media, missing
    // sheets, schemes and climbing paths read nothing and the sheet goes on.
    archive->reads.clear();
    Parsed mixed = parse(archive->files["OPS/p.css"], {"OPS/p.css", archive.get()});
    EXPECT_TRUE(mixed.complete);
    EXPECT_EQ(mixed.rules, "b{y:NUMBER(2);}p{}");
    EXPECT_EQ(archive->reads, (std::vector<std::string>{"OPS/missing.css", "OPS/css/b.css", "OPS/a.css"}));

    // A chain 9 deep and more: eight levels below the first sheet are read.
    Parsed chain = parse(archive->files["OPS/d0.css"], {"OPS/d0.css", archive.get()});
    EXPECT_TRUE(chain.complete);
    // An import's rules come before those of the sheet that imports it, so the deepest sheet is
    // first. d0 is the outermost, d8 lies eight levels below it, and the import of d9 is declined.
    EXPECT_EQ(chain.rules, "d8{}d7{}d6{}d5{}d4{}d3{}d2{}d1{}d0{}");
}

// Repeated imports cost one read and one parse of each sheet, and what they bring in is bounded, while a
// real sheet imported again and again still gives its rules.
TEST(PFSStyleParser, ImportsReadEachSheetOnceAndBoundWhatRepeatsBringIn) {
    auto archive = make<MemoryArchive>();
    // Nine sheets, each importing the next ten times: read naively, 10^8 reads.
    for (int i = 0; i < 9; ++i) {
        std::string text;
        for (int n = 0; n < 10; ++n) text += "@import 's" + std::to_string(i + 1) + ".css';\n";
        archive->files["OPS/s" + std::to_string(i) + ".css"] = text + "s" + std::to_string(i) + "{a:" + std::to_string(i) + "}";
    }
    // One sheet of 1 MiB imported a hundred times.
    std::string big;
    while (big.size() < (1u << 20)) big += ".c" + std::to_string(big.size()) + "{color:red}\n";
    // Each class is named after the offset where its rule starts (".c0", ".c15", ...), so no two
    // rules merge and the sheet has its full count of selectors.
    archive->files["OPS/big.css"] = big;
    std::string hundred;
    // A hundred imports ask for at least 100 MiB, far beyond the 16 MiB of kMaximumImportedBytes,
    // so later ones must be declined.
    for (int n = 0; n < 100; ++n) hundred += "@import 'big.css';\n";
    archive->files["OPS/hundred.css"] = hundred + "h{}";
    std::optional<OBData> real = OBData::dataWithContentsOfFile(VYN_SOURCE_DIR "/app/import/css/testdata/textbook.css");
    ASSERT_TRUE(real);
    archive->files["OPS/textbook.css"] = std::string(reinterpret_cast<const char*>(real->bytes()), real->length());
    archive->files["OPS/again.css"] = "@import 'textbook.css'; @import 'textbook.css'; @import 'textbook.css'; p{z:1}";

    // Each load warned once of the imports it declined (a message context keeps one entry a message).
    const auto load = [&](const std::string& path, size_t& warnings) {
        // Clearing the log lets each load assert its own reads.
        archive->reads.clear();
        QCMessageContext::createContextForCurrentThread();
        Parsed out = parse(archive->files[path], {path, archive.get()});
        // A load without warnings may give no array at all; the empty fallback turns that into a
        // count of 0.
        warnings = QCMessageContext::getWarningArray().value_or(std::vector<Ref<QCMessageEntry>>{}).size();
        QCMessageContext::removeContextForCurrentThread();
        return out;
    };
    size_t warnings = 0;
    const Parsed chain = load("OPS/s0.css", warnings);
    EXPECT_TRUE(chain.complete);
    EXPECT_EQ(chain.rules, "s8{a:NUMBER(8);}s7{a:NUMBER(7);}s6{a:NUMBER(6);}s5{a:NUMBER(5);}s4{a:NUMBER(4);}"
                           "s3{a:NUMBER(3);}s2{a:NUMBER(2);}s1{a:NUMBER(1);}s0{a:NUMBER(0);}");
    EXPECT_EQ(archive->reads.size(), 8u) << "s1 to s8, each once";
    // Ten imports of s9 are declined, yet they share one message and so count once.
    EXPECT_EQ(warnings, 1u);

    const Parsed repeated = load("OPS/hundred.css", warnings);
    EXPECT_TRUE(repeated.complete);
    // The sheet's text is read a single time although many of its hundred imports are accepted.
    EXPECT_EQ(archive->reads, (std::vector<std::string>{"OPS/big.css"}));
    EXPECT_NE(repeated.rules.find(".c0{color:IDENT(red);}"), std::string::npos);
    EXPECT_NE(repeated.rules.find("h{}"), std::string::npos);
    EXPECT_EQ(warnings, 1u);

    // The expected result is the same sheet written inline once. It is parsed under the path of
    // again.css because imported references resolve against the outermost sheet, so the url()
    // values agree.
    const Parsed alone = parse(archive->files["OPS/textbook.css"] + "\np{z:1}", {"OPS/again.css", nullptr});
    const Parsed again = load("OPS/again.css", warnings);
    // common.css is not in the archive; it is asked for once over three imports and, as the next
    // check shows, its absence raises no warning.
    EXPECT_EQ(archive->reads, (std::vector<std::string>{"OPS/textbook.css", "OPS/common.css"}));
    EXPECT_EQ(warnings, 0u);
    // The floor keeps the comparison below from passing on two empty strings.
    EXPECT_GT(alone.rules.size(), 1000u);
    EXPECT_EQ(again.rules, alone.rules);
}

}  // namespace
