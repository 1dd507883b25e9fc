#pragma once
// What a registration block of a configuration adds through: every value it
// adds goes under the adder's predicate. An adder may add only while its own
// block runs and no nested block is open; otherwise it raises
// "VXConfigurationWrongAdderCalledError".

#include "app/mediacore/configuration/VXConfiguration.h"

class VXConfigurationAdder : public OBObject {
public:
    // An adder without a store or predicate, to be initialised ("alloc").
    static Ref<VXConfigurationAdder> make();
    ~VXConfigurationAdder() override;
    // "initWithConfiguration:predicate:": the configuration is held weakly.
    static Ref<VXConfigurationAdder> makeWithConfiguration_predicate(VXConfiguration* configuration,
                                                                     VXConfigurationPredicate* predicate);
    void initWithConfiguration_predicate(VXConfiguration* configuration, VXConfigurationPredicate* predicate);

    Ref<VXConfiguration> configuration() const { return _configuration.lock(); }
    VXConfigurationPredicate* predicate() const noexcept { return _predicate.get(); }

    // Every add takes the value first and the key second; the typed forms box
    // the value and end in addObject_forKey.
    void addObject_forKey(OBValue object, std::string_view key);
    void addFloat_forKey(GFFloat value, std::string_view key);
    void addBool_forKey(bool value, std::string_view key);
    void addInteger_forKey(int64_t value, std::string_view key);
    void addPoint_forKey(GFPoint value, std::string_view key);
    void addSize_forKey(GFSize value, std::string_view key);
    void addRect_forKey(GFRect value, std::string_view key);
    void addEdgeInsets_forKey(GFEdgeInsets value, std::string_view key);
    void addString_forKey(std::string value, std::string_view key);

    // Runs the block with a new adder of the same class for the AND of this
    // adder's predicate and the given one.
    void addWithPredicate_adder(VXConfigurationPredicate* predicate, const VXConfigurationAdderBlock& block);

    static void obRegister(OBRegistry&);

protected:
    VXConfigurationAdder();

private:
    friend class VXConfiguration;
    void raiseWhenProhibited(const char* reason) const;

    Weak<VXConfiguration> _configuration;
    Ref<VXConfigurationPredicate> _predicate;
    bool _addProhibited = false;
};
