/*
 * Chooses a parser for a book record and forwards parsing calls to it. A table of factories by
 * content type, guarded by one mutex, is asked first; the built-in choices apply only when it has
 * no entry. The public parse and parserVersion send messages by selector, so a parser's own
 * registered method answers, and the base's placeholder answers otherwise.
 */
#include "app/reader/bookmodel/FLBookParser.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"

#include <map>
#include <mutex>

OB_REGISTERS(FLBookParser);

namespace {

std::mutex& registryLock() {
    // A function-local static is built on first use, so registration works even during another
    // file's static initialisation.
    static std::mutex lock;
    return lock;
}
std::map<int64_t, FLBookParser::Factory>& registry() {
    static std::map<int64_t, FLBookParser::Factory> factories;
    return factories;
}

}  // namespace

FLBookParser::FLBookParser(DXBookInfo* book) : _book(book) {}

Ref<FLBookParser> FLBookParser::makeWithBook(DXBookInfo* book) { return adopt(new FLBookParser(book)); }

int64_t FLBookParser::parse(bool force) {
    static const OBSel sel = obSel("parse:");
    return obSend<int64_t>(this, sel, force);
}

std::string FLBookParser::parserVersion() {
    static const OBSel sel = obSel("parserVersion");
    return obSend<std::string>(this, sel);
}

Ref<FLBookParser> FLBookParser::parserForBook(DXBookInfo* book) {
    if (!book) return nullptr;
    const int64_t type = book->contentType();
    {
        std::lock_guard<std::mutex> hold(registryLock());
        auto it = registry().find(type);
        // The factory runs with the lock held and must not call back into this table: std::mutex
        // is not recursive. A factory registered for the EPUB type wins over the built-in parser
        // below.
        if (it != registry().end()) return it->second(book);
    }
    if (type == DXBookContentTypeEpub) return FLEpubBookParser::makeWithBook(book);
    if (type == DXBookContentTypePdf || type == DXBookContentTypeOther) return nullptr;
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "BookDatabase");
    log->error("Unrecognized book content type: %@", type);
    return nullptr;
}

void FLBookParser::registerParserForContentType(int64_t contentType, Factory factory) {
    std::lock_guard<std::mutex> hold(registryLock());
    // An empty std::function tests false and so removes the entry.
    if (factory) registry()[contentType] = std::move(factory);
    else registry().erase(contentType);
}

void FLBookParser::obRegister(OBRegistry& r) {
    r.def<FLBookParser, OBObject>("FLBookParser")
        .factory(nullptr)
        .exposed("book", &FLBookParser::book)
        .dispatched("parse:", &FLBookParser::impl_parse)
        .dispatched("parserVersion", &FLBookParser::impl_parserVersion)
        .classMethod("parserForBook:", &FLBookParser::parserForBook);
}
