/*
 * Reads and writes an integer sort key on objects through key-value coding, so that the keys fall
 * from the front of a list to its end. resortKeyValueCodingObjects walks the list once, fixing
 * keys locally, and falls back on resetKeyValueCodingObjects when the gap between neighbours is
 * too small.
 */
#include "app/mediacore/text/VXSortKeyAdjustment.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXSortKeyAdjustment);

Ref<VXSortKeyAdjustment> VXSortKeyAdjustment::makeWithSortKey_stride(std::string sortKey, uint64_t stride) {
    Ref<VXSortKeyAdjustment> a = adopt(new VXSortKeyAdjustment());
    a->_sortKey = std::move(sortKey);
    a->_stride = stride;
    return a;
}

int64_t VXSortKeyAdjustment::key(OBObject* object) const { return obValueForKey(object, _sortKey).longLongValue(); }

void VXSortKeyAdjustment::setKey(OBObject* object, int64_t value) const { obSetValueForKey(object, OBValue(value), _sortKey); }

void VXSortKeyAdjustment::resetKeyValueCodingObjects(const std::vector<Ref<OBObject>>& objects) {
    // With a stride of 10, three objects get 30, 20 and 10.
    int64_t value = int64_t(objects.size() * _stride);
    for (const auto& o : objects) {
        setKey(o.get(), value);
        value -= int64_t(_stride);
    }
}

// Each object C is looked at with the one before it (B) and the one before that (A).
bool VXSortKeyAdjustment::resortKeyValueCodingObjects(const std::vector<Ref<OBObject>>& objects) {
    bool changed = false;
    for (size_t i = 1; i < objects.size(); ++i) {
        OBObject* c = objects[i].get();
        OBObject* b = objects[i - 1].get();
        // Read again in each round, so keys written in the round before count.
        int64_t kb = key(b), kc = key(c);
        if (kb > kc) continue;
        if (i == 1) {
            // With a stride of 10, keys 10, 30, 20 become 35, 30, 20.
            setKey(b, kc + int64_t(_stride / 2));
            changed = true;
            continue;
        }
        int64_t ka = key(objects[i - 2].get());
        int64_t d = ka - kc;
        if (d >= 2) {
            // For 40, 10, 20 the gap is 20, so B becomes 30.
            setKey(b, kc + d / 2);  // half-way between A and C
            changed = true;
        } else if (d >= 0) {
            resetKeyValueCodingObjects(objects);
            return true;
        } else if (i == objects.size() - 1) {
            if (kb <= 1) {
                resetKeyValueCodingObjects(objects);
                return true;
            }
            setKey(c, kb / 2);
            changed = true;
        } else {
            int64_t ad = -d;
            if (ad < 2 || ad >= ka) {
                resetKeyValueCodingObjects(objects);
                return true;
            }
            // For 20, 10, 24 the distance is 4: B becomes 18 and C 16. The check above keeps C
            // over zero.
            setKey(b, ka - ad / 2);
            setKey(c, ka - ad);
            changed = true;
        }
    }
    return changed;
}

void VXSortKeyAdjustment::obRegister(OBRegistry& r) {
    r.def<VXSortKeyAdjustment, OBObject>("VXSortKeyAdjustment")
        .exposed("stride", &VXSortKeyAdjustment::stride)
        .exposed("sortKey", &VXSortKeyAdjustment::sortKey)
        .exposed("resetKeyValueCodingObjects:", &VXSortKeyAdjustment::resetKeyValueCodingObjects)
        .exposed("resortKeyValueCodingObjects:", &VXSortKeyAdjustment::resortKeyValueCodingObjects)
        .factory({});
}
