/*
 * Decides whether a store of one model can be migrated to another by trying the migration on an
 * empty in-memory database. The schema of the source model is created there and then migrated to
 * the destination, and a problem text or an SQLite exception means no mapping. On success the
 * mapping keeps the fresh copies of both models, not the caller's objects.
 */
#include "platform/persist/OBMappingModel.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBSQLiteSchema.h"

#include <SQLiteCpp/SQLiteCpp.h>

OB_REGISTERS(OBMappingModel);

Ref<OBMappingModel> OBMappingModel::inferredMappingModelForSourceModel_destinationModel_error(
    OBManagedObjectModel* source, OBManagedObjectModel* destination, Ref<OBError>* outError) {
    if (!source || !destination) {
        obSetError(outError, obPersistenceError(OBMigrationMissingMappingModelError, "A model is missing"));
        return nullptr;
    }
    // Fresh copies: the caller's models may not be resolved yet, and a coordinator fixes what it uses.
    OBDictionary sourceForm = source->dictionaryRepresentation();
    Ref<OBManagedObjectModel> from = OBManagedObjectModel::modelWithDictionary(OBValue(sourceForm), outError);
    Ref<OBManagedObjectModel> to =
        OBManagedObjectModel::modelWithDictionary(OBValue(destination->dictionaryRepresentation()), outError);
    if (!from || !to) return nullptr;
    // Stays empty only if both schema steps succeed. An exception is turned into text here too, so
    // both kinds of failure leave through the one check below.
    std::string problem;
    try {
        // Nothing reaches the disk, and the database is gone when the block ends. It holds no
        // rows, so trouble that depends on stored objects shows up only in a real migration.
        SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        obSQLCreateSchema(db, from.get());
        problem = obSQLMigrateSchema(db, OBValue(sourceForm), to.get());
    } catch (const SQLite::Exception& ex) {
        problem = ex.what();
    }
    if (!problem.empty()) {
        obSetError(outError, obPersistenceError(OBMigrationMissingMappingModelError,
                                                "No mapping can be inferred: " + problem));
        return nullptr;
    }
    return adopt(new OBMappingModel(std::move(from), std::move(to)));
}

void OBMappingModel::obRegister(OBRegistry& r) { r.def<OBMappingModel, OBObject>("OBMappingModel"); }
