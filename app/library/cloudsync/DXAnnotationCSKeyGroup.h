/*
 * Carries the description of a key group from the data source to the code that builds and matches
 * record keys. Objects come from make and have no setters, so a group can be shared without
 * changing underneath its users.
 */
#pragma once
// One kind of record per book: a key prefix and the annotation types it carries.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;

class DXAnnotationCSKeyGroup : public OBObject {
public:
    static Ref<DXAnnotationCSKeyGroup> make(std::string prefix, std::vector<int32_t> types, int64_t index) {
        Ref<DXAnnotationCSKeyGroup> g = adopt(new DXAnnotationCSKeyGroup());
        g->_keyPrefix = std::move(prefix);
        g->_annotationTypes = std::move(types);
        g->_index = index;
        return g;
    }
    const std::string& keyPrefix() const noexcept { return _keyPrefix; }
    const std::vector<int32_t>& annotationTypes() const noexcept { return _annotationTypes; }
    // The group's number in the data source's own order; the processor passes it back when asking
    // about this group.
    int64_t index() const noexcept { return _index; }

    static void obRegister(OBRegistry&);

private:
    DXAnnotationCSKeyGroup() = default;
    std::string _keyPrefix;
    std::vector<int32_t> _annotationTypes;
    int64_t _index = 0;
};
