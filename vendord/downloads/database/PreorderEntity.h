#pragma once
// A preorder in the store's preorder queue (table "preorder").

#include "platform/frameworks/tradewell/VSSQLiteEntity.h"

#include <string>
#include <vector>

class OBRegistry;
class VSItem;
class VSPreorder;

class PreorderEntity : public VSSQLiteEntityOf<PreorderEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    static const std::vector<std::string>& allProperties();
    // A client preorder record from the row's values, given in the order of allProperties.
    static Ref<VSPreorder> newClientPreorderWithPersistentID_allValues(int64_t persistentID, const OBArray& values);
    // Preorder columns from a store item (the account is not part of it).
    static OBDictionary newValueDictionaryWithItem(const VSItem* item);
    bool setValuesWithItem(const VSItem* item);

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<PreorderEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};
