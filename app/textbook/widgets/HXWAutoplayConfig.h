#pragma once
// Whether a widget starts playing by itself when it comes into view, as its
// book says. The importer makes it; the widget infos keep it.

#include "platform/core/OBObject.h"

class OBRegistry;

class HXWAutoplayConfig : public OBObject {
public:
    // "initWithAutoplayEnabled:"
    static Ref<HXWAutoplayConfig> makeWithAutoplayEnabled(bool enabled) { return adopt(new HXWAutoplayConfig(enabled)); }
    bool enabled() const noexcept { return _enabled; }  // "enabled"
    // Two configurations are equal when they agree on enabled.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return _enabled ? 1 : 0; }

    static void obRegister(OBRegistry&);

private:
    explicit HXWAutoplayConfig(bool enabled) : _enabled(enabled) {}
    bool _enabled;
};
