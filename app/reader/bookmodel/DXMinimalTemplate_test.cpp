/*
 * Checks the template engine from outside: whole fixture files against exact output, embedding
 * through a set, the error code of malformed input, and file decoding. The tests share one data
 * dictionary, built afresh by data(), which also registers the TStyle class so that key paths can
 * read an object. Short inline templates go through evaluate(), which parses and runs them without
 * a set. Fixtures come from the source tree, while the encoding test writes its own files to a
 * temporary directory.
 */
#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "app/reader/bookmodel/DXMinimalTemplateSet.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Ends with a slash because url() appends the bare file name. VYN_SOURCE_DIR has to be defined by
// the build as a string literal.
const std::string kFixtures = std::string(VYN_SOURCE_DIR) + "/app/reader/bookmodel/fixtures/templates/";

// Style data arrives as an object read by key, as the reader's style sheets pass it.
class TStyle : public OBObject {
public:
    static Ref<TStyle> make() { return adopt(new TStyle()); }
    std::string fontFamily() const { return "Georgia"; }
    // A float that has no exact binary form; the expected texts show it as "1.2", so these tests
    // also fix the short number formatting.
    float fontSize() const { return 1.2f; }
};

void registerStyle() {
    // The static's initializer runs once per process, however often data() is called, so TStyle is
    // not registered twice.
    static bool once = [] {
        OBRegistry::shared()
            .def<TStyle, OBObject>("TStyle")
            .exposed("fontFamily", &TStyle::fontFamily)
            .exposed("fontSize", &TStyle::fontSize);
        return true;
    }();
    (void)once;
}

// The fixtures' expected output depends on these values, so a change here must be matched in the
// tables below. "Zeta" is listed before "Alpha" while each.tmpl expects Alpha at index 0, which
// shows that the walk does not follow the listing order. The title and language carry the
// characters that the escaping forms must handle.
OBValue data() {
    registerStyle();
    return OBValue::dictionary({
        {"name", "Ada"},
        {"size", 1.4f},
        {"weight", 700},
        {"isPhone", false},
        {"fontFamily", ""},
        {"title", "Tom & \"Jerry\" <b>'s"},
        {"contents", "<i>x</i>"},
        {"language", "en_US\"}"},
        {"fontFallbacks", OBValue::array({"Georgia", "Times New"})},
        {"fonts", OBValue::dictionary({{"Zeta", OBValue::dictionary({{"normal", "Z-R"}})},
                                       {"Alpha", OBValue::dictionary({{"normal", "A-R"}})}})},
        {"count", 4},
        {"style", OBValue(TStyle::make())},
    });
}

Ref<OBURL> url(const std::string& name) { return OBURL::fileURLWithPath(kFixtures + name); }

// A parse failure and an evaluation failure both arrive as nothing plus the same error slot, so
// callers tell them apart by code.
std::optional<std::string> evaluate(std::string_view text, Ref<OBError>* error) {
    Ref<DXMinimalTemplate> t = DXMinimalTemplate::makeWithString_error(text, error);
    return t ? t->evaluateWithData_error(data(), error) : std::nullopt;
}

}  // namespace

TEST(DXMinimalTemplate, EveryFormEvaluatesOnTheFixtures) {
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case table[] = {
        {"insert.tmpl", "Hello Ada: Georgia 1.4em, weight 700, scale 1.2\n"},
        {"escapes.tmpl",
         "<p title=\"Tom &amp; &quot;Jerry&quot; &lt;b&gt;&#39;s\"><i>x</i></p>\n"
         "<style>:lang(en_US\\22 \\7D ) { }</style>\n"
         "<script>var t = \"Tom \\u0026 \\\"Jerry\\\" \\u003Cb\\u003E\\'s\";</script>\n"},
        {"conditional.tmpl", "tablet book fonts styled\n"},
        {"each.tmpl", "font-family: \"Georgia\", \"Times\\20 New\";\n0:Alpha=A-R;1:Zeta=Z-R;\n"},
        {"range.tmpl", "[1*][2][3]\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.file);
        Ref<OBError> error;
        std::optional<std::string> text = DXMinimalTemplate::evaluateTemplateWithURL_data_error(url(c.file), data(), &error);
        // ASSERT rather than EXPECT, since the next line dereferences the optional.
        ASSERT_TRUE(text) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(*text, c.expected);
    }
}

TEST(DXMinimalTemplate, ASetEmbedsByNameAndReportsMissingTemplatesAndCycles) {
    auto set = DXMinimalTemplateSet::make();
    for (const char* name : {"base", "flowable", "self"}) {
        Ref<OBError> error;
        set->addTemplate_withName(DXMinimalTemplate::templateWithURL_error(url(std::string(name) + ".tmpl"), &error), name);
        ASSERT_FALSE(error);
    }
    // Names are resolved at evaluation, not on adding: "a" refers to "b" before "b" is in the set.
    set->addTemplate_withName(DXMinimalTemplate::makeWithString_error("{{> b}}", nullptr), "a");
    // The style object counts as true, so the block runs and closes the loop a > b > a. A cycle is
    // found although the embedding sits inside a condition.
    set->addTemplate_withName(DXMinimalTemplate::makeWithString_error("{{#if style}}{{> a}}{{/if}}", nullptr), "b");

    Ref<OBError> error;
    EXPECT_EQ(set->evaluateTemplateWithName_withData_error("flowable", data(), &error),
              "body { font-size: 1.2em; }\n.Georgia { body { font-size: 1.2em; }\n }.Times New { body { font-size: 1.2em; }\n }\n");

    struct Failure {
        const char* name;
        int64_t code;
        const char* description;
    };
    for (const Failure& f : {Failure{"x", 5, "No such template 'x'"}, Failure{"self", 6, "Template cycle: self > self"},
                             Failure{"a", 6, "Template cycle: a > b > a"}}) {
        // Cleared so that an error left from the previous case cannot satisfy the assertions.
        error = nullptr;
        EXPECT_FALSE(set->evaluateTemplateWithName_withData_error(f.name, data(), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "DXMinimalTemplateErrorDomain");
        EXPECT_EQ(error->code(), f.code);
        EXPECT_EQ(error->localizedDescription(), f.description);
    }
    // Without a set there is nothing to embed.
    error = nullptr;
    // The template was taken from the set, yet it keeps no link to it; the set counts only when it
    // is passed to the evaluation.
    EXPECT_FALSE(set->templateNamed("flowable")->evaluateWithData_error(data(), &error));
    EXPECT_EQ(error->localizedDescription(), "No such template 'base'");

    // A later template of a name replaces the earlier one.
    set->addTemplate_withName(DXMinimalTemplate::makeWithString_error("new", nullptr), "base");
    EXPECT_EQ(set->evaluateTemplateWithName_withData_error("base", data(), nullptr), "new");
}

TEST(DXMinimalTemplate, AddingNoTemplateOrNoNameIsReported) {
    // Has to exist before the two calls below, whose failed checks it collects. Each call breaks
    // one condition and so gives one report.
    OBAssertionCapture capture;
    auto set = DXMinimalTemplateSet::make();
    set->addTemplate_withName(nullptr, "base");
    set->addTemplate_withName(DXMinimalTemplate::makeWithString_error("x", nullptr), "");
    EXPECT_EQ(capture.reports().size(), 2u);
    // Neither rejected call may leave an entry behind, not even a null one under "base".
    EXPECT_FALSE(set->templateNamed(""));
    EXPECT_FALSE(set->templateNamed("base"));
}

TEST(DXMinimalTemplate, MalformedTemplatesAndBadValuesGiveErrors) {
    const std::string deep = [] {
        std::string s;
        // 70 open blocks exceed kMaxNesting, which is 64. The nesting limit must be hit first,
        // because the missing ends would otherwise give the unbalanced error.
        for (int i = 0; i < 70; ++i) s += "{{#if a}}";
        return s;
    }();
    struct Case {
        std::string text;
        int64_t code;
    };
    // Ordered by expected code. The range 0..1000000 is above kMaxRangeCount (100000), and the
    // span between the two int64 limits does not fit in int64, so counting it by plain subtraction
    // would overflow. "style.nope" fails because an object must answer its keys, while a
    // dictionary may lack them.
    const Case table[] = {
        {"x {{ name", DXMinimalTemplateErrorSyntax},
        {"{{}}", DXMinimalTemplateErrorSyntax},
        {"{{#bogus}}", DXMinimalTemplateErrorSyntax},
        {"{{ a..b }}", DXMinimalTemplateErrorSyntax},
        {"{{ 3x }}", DXMinimalTemplateErrorSyntax},
        {"{{ name | shout }}", DXMinimalTemplateErrorSyntax},
        {"{{#each fonts}}{{/each}}", DXMinimalTemplateErrorSyntax},
        {"{{>}}", DXMinimalTemplateErrorSyntax},
        {"{{ @index }}", DXMinimalTemplateErrorSyntax},
        {deep, DXMinimalTemplateErrorSyntax},
        {"{{#if name}}x", DXMinimalTemplateErrorUnbalanced},
        {"{{/each}}", DXMinimalTemplateErrorUnbalanced},
        {"{{#if name}}{{/each}}", DXMinimalTemplateErrorUnbalanced},
        {"{{#each fonts as f}}{{#else}}{{/each}}", DXMinimalTemplateErrorUnbalanced},
        {"{{#if a}}{{#else}}{{#else}}{{/if}}", DXMinimalTemplateErrorUnbalanced},
        {"{{ fonts }}", DXMinimalTemplateErrorBadValue},
        {"{{#each name as x}}{{/each}}", DXMinimalTemplateErrorBadValue},
        {"{{#each 0..1000000 as i}}{{/each}}", DXMinimalTemplateErrorBadValue},
        {"{{#each -9223372036854775808..9223372036854775807 as i}}{{/each}}", DXMinimalTemplateErrorBadValue},
        {"{{#each 0..name as i}}{{/each}}", DXMinimalTemplateErrorBadValue},
        {"{{ style.nope }}", DXMinimalTemplateErrorUndefinedKey},
        {"{{> base}}", DXMinimalTemplateErrorNoSuchTemplate},
    };
    for (const Case& c : table) {
        // Cut to 60 characters because the deep case is 630 long.
        SCOPED_TRACE(c.text.substr(0, 60));
        Ref<OBError> error;
        EXPECT_FALSE(evaluate(c.text, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "DXMinimalTemplateErrorDomain");
        EXPECT_EQ(error->code(), c.code) << error->localizedDescription();
    }
    // Absent keys of a dictionary are empty, and empty ranges and collections run nothing.
    EXPECT_EQ(evaluate("[{{ missing }}{{#each missing as m}}x{{/each}}{{#each 3..1 as i}}y{{/each}}]", nullptr), "[]");
}

TEST(DXMinimalTemplate, ReadsFilesInTheirEncodingAndReportsUnreadableOnes) {
    // The process id keeps test runs at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("dxtemplate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, std::string bytes) {
        // The stream is a temporary destroyed at the end of this statement, so the file is flushed
        // and closed before its URL is used.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return OBURL::fileURLWithPath((dir / name).string());
    };
    struct Case {
        Ref<OBURL> url;
        const char* expected;
    };
    // The UTF-16 texts contain zero bytes, so their length is passed: 2 for the mark plus 9 units
    // of 2 bytes is 20. Literals are split before "a", "e" and "Ada" because a hex escape would
    // take those letters as further digits. In the latin1 case E9 is followed by "{", which is not
    // valid UTF-8, so the fallback applies and é comes out as C3 A9.
    const Case table[] = {
        {write("utf8-bom", "\xEF\xBB\xBF\xC3\xA9{{ name }}"), "\xC3\xA9" "Ada"},
        {write("utf16le", std::string("\xFF\xFE\xE9\x00{\x00{\x00n\x00" "a\x00m\x00" "e\x00}\x00}\x00", 20)), "\xC3\xA9" "Ada"},
        {write("utf16be", std::string("\xFE\xFF\x00\xE9\x00{\x00{\x00n\x00" "a\x00m\x00" "e\x00}\x00}", 20)), "\xC3\xA9" "Ada"},
        {write("latin1", "\xE9{{ name }}"), "\xC3\xA9" "Ada"},
        {write("with space", "{{name}}"), "Ada"},
    };
    for (const Case& c : table) {
        Ref<OBError> error;
        EXPECT_EQ(DXMinimalTemplate::evaluateTemplateWithURL_data_error(c.url, data(), &error), c.expected)
            << c.url->absoluteString();
    }
    // Reads the "with space" file again through a URL string, so the path must be percent-decoded
    // before the file is opened.
    EXPECT_EQ(DXMinimalTemplate::evaluateTemplateWithURL_data_error(
                  OBURL::URLWithString("file://" + dir.string() + "/with%20space"), data(), nullptr),
              "Ada");
    // These fail at different points but share one code: the absent file at stat, the directory at
    // the regular-file test, and the null URL before any path exists.
    for (const Ref<OBURL>& bad : {OBURL::fileURLWithPath((dir / "absent").string()), OBURL::fileURLWithPath(dir.string()),
                                  OBURL::URLWithString("http://example.invalid/t.tmpl"), OBURL::URLWithString("relative.tmpl"),
                                  Ref<OBURL>()}) {
        Ref<OBError> error;
        EXPECT_FALSE(DXMinimalTemplate::makeWithURL_error(bad, &error)) << (bad ? bad->absoluteString() : "nil");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), DXMinimalTemplateErrorUnreadable);
    }
    // Comes last because the URLs above point into this directory.
    std::filesystem::remove_all(dir);
}
