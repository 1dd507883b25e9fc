// 1,000 annotations written as the group mail document (each text escaped into the
// templates, with its chapter, date, note and 200-word quote), beside libxml2
// building the same entries as a tree and writing it as HTML. The ratio is ours
// over libxml2's.
#include "VynRatioReport.h"
#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLtree.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
// Also sets the smallest accepted document size, and with 50 annotations to a chapter gives 20
// chapters.
constexpr int kAnnotations = 1000;

struct Notes {
    std::filesystem::path folder;
    Ref<DXAnnotationProvider> provider;
    Ref<OBManagedObjectContext> context;
    std::vector<Ref<DXAnnotation>> annotations;
    // The environment variable is set before anything else, and its last argument of 0 keeps a
    // value the caller has already set.
    Notes() {
        // The templates are the sharing module's resources, in the build's bundles.
        setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
        // The process id keeps two runs at the same time from sharing one store.
        folder = std::filesystem::temp_directory_path() / ("vyn-sharing-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        Ref<OBError> error;
        provider = DXAnnotationProvider::makeWithStorePath((folder / "annotations.sqlite").string(), &error);
        context = provider->newManagedObjectContext();
        for (int i = 0; i < kAnnotations; ++i) {
            Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
            a->setAnnotationType(DXAnnotationTypeHighlight);
            // Styles cycle through 1 to 5: annotation 7 gets 1 + 2 = 3.
            a->setAnnotationStyle(1 + i % 5);
            std::string text;
            // The markup follows words 8, 17, 26 and 35, so each quote has four places with an
            // ampersand and angle brackets to escape. The quote comes to 294 bytes before
            // escaping.
            for (int w = 0; w < 40; ++w) text += "word" + std::to_string(w) + (w % 9 == 8 ? " & <b> " : " ");
            a->setAnnotationSelectedText(text);
            a->setAnnotationNote("Note " + std::to_string(i) + " with \"quotes\" & <tags>\nand a second line");
            a->setChapterTitle("Chapter " + std::to_string(i / 50 + 1));
            annotations.push_back(a);
        }
    }
    // Members would otherwise be destroyed after this body, and so after the folder was gone.
    // Releasing the annotations, then their context, then the provider lets go of the store before
    // its file is deleted.
    ~Notes() {
        annotations.clear();
        context = nullptr;
        provider = nullptr;
        std::filesystem::remove_all(folder);
    }
};

Notes& notes() {
    // Being a static object rather than a leaked one, it runs its destructor at exit, which
    // removes the temporary folder. The first caller builds it before its timing starts.
    static Notes n;
    return n;
}

void GroupMailDocument(benchmark::State& state) {
    Notes& n = notes();
    vynTimed(state, "group mail document", [&] {
        // A new generator on each pass means that setting it up is part of the measured time.
        Ref<DXAnnotationGroupHTMLGenerator> g = DXAnnotationGroupHTMLGenerator::make();
        g->setTitle("Emma & Co");
        g->setAuthor("Jane Austen");
        g->setCitationsAllowed(true);
        g->setAnnotations(n.annotations);
        std::string html = g->documentString();
        benchmark::DoNotOptimize(html.data());
        // The limit is 200,000 bytes. The quotes alone exceed it at 294 bytes each, so a document
        // that lost them is reported instead of timed as a fast one.
        if (html.size() < size_t(kAnnotations) * 200) state.SkipWithError("document too short");
    });
}
BENCHMARK(GroupMailDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

void Libxml2WritesTheSameTree(benchmark::State& state) {
    Notes& n = notes();
    vynTimed(state, "libxml2 tree", [&] {
        htmlDocPtr doc = htmlNewDoc(nullptr, nullptr);
        xmlNodePtr html = xmlNewNode(nullptr, BAD_CAST "html");
        // Once the root is attached, the document owns the whole tree, and xmlFreeDoc below
        // releases all of it.
        xmlDocSetRootElement(doc, html);
        xmlNodePtr body = xmlNewChild(html, nullptr, BAD_CAST "body", nullptr);
        // xmlNewTextChild takes raw text and escapes it on output. xmlNewChild would read the
        // ampersand as the start of an entity, so it is used only for elements without text.
        xmlNewTextChild(body, nullptr, BAD_CAST "h1", BAD_CAST "Emma & Co");
        for (const Ref<DXAnnotation>& a : n.annotations) {
            xmlNodePtr entry = xmlNewChild(body, nullptr, BAD_CAST "div", nullptr);
            xmlNewProp(entry, BAD_CAST "class", BAD_CAST "annotation");
            xmlNewTextChild(entry, nullptr, BAD_CAST "p", BAD_CAST a->chapterTitle().c_str());
            // The date is a fixed string, so no date formatting is counted on this side.
            xmlNewTextChild(entry, nullptr, BAD_CAST "p", BAD_CAST "December 29, 2026");
            xmlNewTextChild(entry, nullptr, BAD_CAST "p", BAD_CAST a->annotationSelectedText().c_str());
            xmlNewTextChild(entry, nullptr, BAD_CAST "p", BAD_CAST a->annotationNote().c_str());
        }
        xmlChar* out = nullptr;
        int size = 0;
        // The output buffer is allocated by libxml2 apart from the tree, so it needs its own
        // xmlFree.
        htmlDocDumpMemory(doc, &out, &size);
        benchmark::DoNotOptimize(out);
        xmlFree(out);
        xmlFreeDoc(doc);
    });
    // This needs the timing that GroupMailDocument leaves under its label, so that benchmark has
    // to stay registered first.
    VynRatioReport::shared().compare("group mail document", "libxml2 tree");
}
BENCHMARK(Libxml2WritesTheSameTree)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
