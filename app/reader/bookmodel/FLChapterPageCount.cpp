/*
 * Defines the stored record of a chapter's starting page on top of the shared page-count entity,
 * and tidies the chapter name when it is read.
 */
#include "app/reader/bookmodel/FLChapterPageCount.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBString.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLChapterPageCount);

Ref<OBEntityDescription> FLChapterPageCount::entityDescription() { return makeEntity("FLChapterPageCount", {"bookDatabaseKey", "name", "href"}, {"documentPageOffset"}); }

Ref<FLChapterPageCount> FLChapterPageCount::newEmptyChapterPageNumber(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLChapterPageCount>(context);
}

std::string FLChapterPageCount::name() {
    // Trimming happens on reading only, so a query on the "name" column meets the stored text. "
    // Part One\n" reads as "Part One"; the inner space stays.
    return obStringByTrimmingCharactersInSet(valueForKey("name").string(), *OBCharacterSet::whitespaceAndNewlineCharacterSet());
}

void FLChapterPageCount::obRegister(OBRegistry& r) {
    r.def<FLChapterPageCount, FLPageCountRecord>("FLChapterPageCount").exposed("name", &FLChapterPageCount::name);
}
