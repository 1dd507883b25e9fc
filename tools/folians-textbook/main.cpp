// folians-textbook: the one tool for textbook layout and import probes.
//
//     folians-textbook paginate TEXT --width W --height H [--columns N] [--metrics test|pango] [--asset-id ID]
//     folians-textbook repaginate CHAPTER.txt… --width W --height H [--font-size S] [--metrics test|pango] [--asset-id ID]
//     folians-textbook flow TEXT --width W [--compact] [--anchor CHAR] [--padding P] [--metrics test|pango] [--all]
//     folians-textbook fixture OUT [--zip] [--epub] [--content | --colours | --versions]
//     folians-textbook structure PACKAGE [--allow-archive]
//     folians-textbook cfi PACKAGE CFI
//     folians-textbook content PACKAGE [--node N]   (N counts content nodes in book order, from 1)
//     folians-textbook read PACKAGE (--node N | --entry PATH) [--layout paginated|flow]   (failures exit 1)
//     folians-textbook glossary PACKAGE [TERM]   (a folder or a zip; a term it lacks exits 1)
//     folians-textbook css FILE [--package DIR]
//     folians-textbook stem < WORDS   (prints "word<TAB>stem" lines)
//
// Bad arguments exit 2, an unreadable file 1, each with one line on standard error.

#include "folians-textbook-css.h"
#include "folians-textbook-flow.h"
#include "folians-textbook-glossary.h"
#include "folians-textbook-import.h"
#include "folians-textbook-paginate.h"
#include "folians-textbook-repaginate.h"
#include "folians-textbook-stem.h"

#include "platform/core/OBRegistry.h"
#include "tools/support/ToolArguments.h"

#include <string>

void obRegisterAllLibraries(OBRegistry& r);

namespace {
constexpr const char* kCommands = "paginate, repaginate, flow, fixture, structure, cfi, content, read, glossary, css or stem";
}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("folians-textbook", argc, argv, [](ToolArguments& args) {
        if (args.atEnd()) ToolArguments::fail("usage: folians-textbook COMMAND …, a COMMAND of " + std::string(kCommands));
        const std::string verb = args.takeWord("command");
        if (verb == "paginate") return foliansTextbookPaginate(args);
        if (verb == "repaginate") return foliansTextbookRepaginate(args);
        if (verb == "flow") return foliansTextbookFlow(args);
        if (verb == "fixture") return foliansTextbookFixture(args);
        if (verb == "structure") return foliansTextbookStructure(args);
        if (verb == "cfi") return foliansTextbookCfi(args);
        if (verb == "content") return foliansTextbookContent(args);
        if (verb == "read") return foliansTextbookRead(args);
        if (verb == "glossary") return foliansTextbookGlossary(args);
        if (verb == "css") return foliansTextbookCss(args);
        if (verb == "stem") return foliansTextbookStem(args);
        ToolArguments::fail("unknown command '" + verb + "'; the commands are " + std::string(kCommands));
    });
}
