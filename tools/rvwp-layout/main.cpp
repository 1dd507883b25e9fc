// rvwp-layout: lays a text file out page after page with the document engine's
// text layout and prints the pages' ranges and lines as JSON; records the pages'
// hints and lays one page out again from them alone; draws a page to PNG.
//
//     rvwp-layout TEXT --width W --height H [--columns N --gap G] [--metrics test|pango] [--size S]
//                 [--hints-out F] [--hints-in F --page K] [--png F --page K]
//
// The file is one storage; line feeds break paragraphs. Pages count from 1, and every page printed
// carries its number ("page"), so a listed page and the same page rebuilt from its hint read alike.
// Bad arguments exit 2, an unreadable file (text or hints) or a page too large to draw 1.

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTargetHint.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolFontMetrics.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr const char* kFamily = "DejaVu Serif";
constexpr uint64_t kMaxPages = 1000000;

struct Options {
    std::string text, hintsOut, hintsIn, png;
    double width = 0, height = 0, gap = 0, size = 11;
    int64_t columns = 1, page = 0;
    bool testMetrics = false;
};

Options parse(ToolArguments& args) {
    Options o;
    bool haveWidth = false, haveHeight = false;
    while (!args.atEnd()) {
        if (args.take("--width")) o.width = args.takeNumber("--width", 1, 100000), haveWidth = true;
        else if (args.take("--height")) o.height = args.takeNumber("--height", 1, 100000), haveHeight = true;
        else if (args.take("--columns")) o.columns = args.takeInteger("--columns", 1, 10);
        else if (args.take("--gap")) o.gap = args.takeNumber("--gap", 0, 10000);
        else if (args.take("--size")) o.size = args.takeNumber("--size", 1, 1000);
        else if (args.take("--page")) o.page = args.takeInteger("--page", 1, int64_t(kMaxPages));
        else if (args.take("--hints-out")) o.hintsOut = args.takeWord("--hints-out");
        else if (args.take("--hints-in")) o.hintsIn = args.takeWord("--hints-in");
        else if (args.take("--png")) o.png = args.takeWord("--png");
        else if (args.take("--metrics")) o.testMetrics = toolTakeTestMetrics(args);
        else if (args.nextIsOption() || !o.text.empty()) args.failUnexpected();
        else o.text = args.takeWord("TEXT");
    }
    if (o.text.empty()) ToolArguments::fail("TEXT is missing");
    if (!haveWidth || !haveHeight) ToolArguments::fail("--width and --height are needed");
    if ((!o.hintsIn.empty() || !o.png.empty()) && o.page == 0) ToolArguments::fail("--page is needed with --hints-in and --png");
    return o;
}

OBValue linesOf(RVWPBoxTarget& target) {
    OBArray lines;
    for (const Ref<RVWPColumn>& column : target.columns())
        for (const RVWPLineFragment& l : column->lineFragments())
            lines.push_back(OBValue::array({OBValue(l.range.location), OBValue(l.range.length), OBValue(l.origin.x),
                                            OBValue(l.origin.y), OBValue(l.width)}));
    return OBValue(lines);
}

// A page as listed and as rebuilt alone: its number (from 1, as --page takes it), range and lines.
OBValue pageOf(RVWPBoxTarget& target, int64_t number) {
    const OBRange r = target.columnRange();
    const OBRange range = r.location == OBNotFound ? OBRange{0, 0} : r;
    return OBValue::dictionary({{"page", OBValue(number)},
                                {"range", OBValue::array({OBValue(range.location), OBValue(range.length)})},
                                {"lines", linesOf(target)}});
}

bool print(const OBValue& value) {
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr);
    if (!data) return false;
    std::fwrite(data->bytes(), 1, data->length(), stdout);
    std::fputc('\n', stdout);
    return true;
}

// The bitmap a page is drawn into; none, with the message, past the drawing limits.
Ref<GFContext> pageContext(const Options& o) {
    Ref<GFContext> context = GFContext::makeBitmap(GFSize{o.width, o.height}, 1, GFBitmapFormat::RGBA, true);
    if (!context) {
        std::fprintf(stderr, "rvwp-layout: a %g x %g page is past the drawing limits and cannot be drawn\n", o.width, o.height);
        return nullptr;
    }
    context->setFillColor(GFColor::white());
    context->fillRect(GFRectMake(0, 0, o.width, o.height));
    return context;
}

void drawInto(GFContext& context, RVWPBoxTarget& target) {
    for (const Ref<RVWPColumn>& column : target.columns()) column->drawInContext(context);
}

int writePNG(GFContext& context, const Options& o) {
    if (!context.makeImage()->writeToFile(o.png, GFImageFileType::PNG)) {
        std::fprintf(stderr, "rvwp-layout: cannot write %s\n", o.png.c_str());
        return 1;
    }
    return 0;
}

struct Book {
    Ref<RVPObjectContext> context;
    Ref<RVWPStorage> storage;
    Ref<RVWPLayoutManager> manager;
    Ref<RVWPColumnStyleMetrics> metrics;
};

Book open(const std::string& text, const Options& o) {
    Book b;
    b.context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(b.context.get(), false);
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(b.context.get(), "Body", nullptr, false);
    style->setValue_forProperty(OBValue(kFamily), 16);
    style->setValue_forProperty(OBValue(o.size), 17);
    b.storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        b.context.get(), text, RVWPStorageKindBody, sheet.get(), style.get());
    b.manager = RVWPLayoutManager::makeWithStorage_owner(b.storage.get(), nullptr);
    b.metrics = RVWPColumnStyleMetrics::makeWithColumnCount_gap_insets(uint64_t(o.columns), o.gap, {});
    return b;
}

Ref<RVWPBoxTarget> page(const Book& b, const Options& o) {
    Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize({o.width, o.height});
    target->setColumnMetrics(b.metrics.get());
    return target;
}

int inflateOne(const Book& b, const Options& o) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(o.hintsIn);
    OBValue hints = data ? OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, nullptr) : OBValue();
    if (!hints.isArray()) {
        std::fprintf(stderr, "rvwp-layout: cannot read hints from %s\n", o.hintsIn.c_str());
        return 1;
    }
    if (uint64_t(o.page) > hints.array().size()) ToolArguments::fail("--page is past the hints' " + std::to_string(hints.array().size()) + " pages");
    Ref<RVWPTargetHint> hint = RVWPTargetHint::makeWithDictionary(hints.array()[size_t(o.page - 1)].dictionary());
    Ref<RVWPBoxTarget> target = page(b, o);
    if (!b.manager->inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(target.get(), {hint}, nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "rvwp-layout: the hint of page %lld does not fit the text\n", (long long)o.page);
        return 1;
    }
    if (!print(pageOf(*target, o.page))) return 1;
    if (o.png.empty()) return 0;
    Ref<GFContext> context = pageContext(o);
    if (!context) return 1;
    drawInto(*context, *target);
    return writePNG(*context, o);
}

// A JSON array written entry by entry into a file beside the path, which takes its place once complete.
class JSONArrayFile {
public:
    explicit JSONArrayFile(std::string path) : _path(std::move(path)), _partial(_path + ".partial") {}
    ~JSONArrayFile() {
        if (_file) std::fclose(_file);
        if (!_done) std::remove(_partial.c_str());
    }
    bool open() {
        _file = std::fopen(_partial.c_str(), "w");
        return _file && std::fputc('[', _file) != EOF;
    }
    bool add(const OBValue& entry) {
        std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(entry, 0, nullptr);
        if (!data || (_count++ && std::fputc(',', _file) == EOF)) return false;
        return std::fwrite(data->bytes(), 1, data->length(), _file) == data->length();
    }
    bool close() {
        const bool written = std::fputc(']', _file) != EOF && std::fclose(std::exchange(_file, nullptr)) == 0;
        _done = written && std::rename(_partial.c_str(), _path.c_str()) == 0;
        return _done;
    }

private:
    std::string _path, _partial;
    std::FILE* _file = nullptr;
    uint64_t _count = 0;
    bool _done = false;
};

// Pages go out as they become final: a page is final once the next one is laid out (which may have pulled
// its last line down to keep a widow company). It is then printed, drawn when it is the page asked for,
// written as its hint when hints are wanted, and let go, so a million pages cost one page's memory.
class PageStream {
public:
    PageStream(const Book& b, const Options& o) : _book(b), _options(o) {}
    // False, with the message, when the page cannot be drawn or the hints cannot be written.
    bool begin() {
        if (!_options.png.empty() && !(_context = pageContext(_options))) return false;
        if (!_options.hintsOut.empty()) {
            _hints.emplace(_options.hintsOut);
            if (!_hints->open()) return cannotWriteHints();
        }
        return std::fputs("{\"pages\":[", stdout) >= 0;
    }
    bool add(const Ref<RVWPBoxTarget>& page) {
        std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(pageOf(*page, int64_t(++_count)), 0, nullptr);
        if (!data) return false;
        if (_count > 1) std::fputc(',', stdout);
        std::fwrite(data->bytes(), 1, data->length(), stdout);
        if (_context && _count == uint64_t(_options.page)) drawInto(*_context, *page);
        std::vector<Ref<RVWPTargetHint>> hint;
        _book.manager->deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(
            page.get(), &hint, nullptr, nullptr, nullptr, nullptr);  // the page keeps no columns
        if (_hints)
            for (const Ref<RVWPTargetHint>& h : hint)
                if (!_hints->add(OBValue(h->dictionaryRepresentation()))) return cannotWriteHints();
        return true;
    }
    int end() {
        std::printf("],\"pageCount\":%llu}\n", (unsigned long long)_count);
        if (_context) {
            if (uint64_t(_options.page) > _count) ToolArguments::fail("--page is past the " + std::to_string(_count) + " pages");
            if (int status = writePNG(*_context, _options)) return status;
        }
        return !_hints || _hints->close() ? 0 : (cannotWriteHints(), 1);
    }

private:
    bool cannotWriteHints() {
        std::fprintf(stderr, "rvwp-layout: cannot write %s\n", _options.hintsOut.c_str());
        return false;
    }

    const Book& _book;
    const Options& _options;
    uint64_t _count = 0;
    Ref<GFContext> _context;
    std::optional<JSONArrayFile> _hints;
};

int layOutAll(const Book& b, const Options& o) {
    PageStream out(b, o);
    if (!out.begin()) return 1;
    Ref<RVWPBoxTarget> previous;
    Ref<RVWPLayoutState> state;
    uint64_t laidOut = 0;
    do {
        Ref<RVWPBoxTarget> target = page(b, o);
        if (previous) target->setPreviousTarget(previous.get());
        state = b.manager->layoutIntoTarget_withLayoutState_outSync(target.get(), state.get(), nullptr);
        ++laidOut;
        if (previous && !out.add(previous)) return 1;
        previous = target;
    } while (state && laidOut < kMaxPages);
    if (!out.add(previous)) return 1;
    return out.end();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("rvwp-layout", argc, argv, [](ToolArguments& args) {
        if (args.atEnd())
            ToolArguments::fail("usage: rvwp-layout TEXT --width W --height H [--columns N --gap G] [--metrics test|pango] [--size S] "
                                "[--hints-out F] [--hints-in F --page K] [--png F --page K]");
        const Options o = parse(args);
        std::optional<OBData> text = OBData::dataWithContentsOfFile(o.text);
        if (!text) {
            std::fprintf(stderr, "rvwp-layout: cannot read %s\n", o.text.c_str());
            return 1;
        }
        GFFont::setUsesTestMetrics(o.testMetrics);
        const Book book = open(text->toString(), o);
        return o.hintsIn.empty() ? layOutAll(book, o) : inflateOne(book, o);
    });
}
