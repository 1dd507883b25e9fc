#pragma once
// Effects that convert the attributes of older files answer, as class methods registered by name,
// "upgradeAttributes:animationName:warning:type:isFromClassic:version:" and
// "downgradeAttributes:animationName:warning:type:isToClassic:version:". The legacy player asks the
// class whether it conforms before it upgrades. Nothing is asked of an instance.

class SWAnimationPluginArchiving {
public:
    virtual ~SWAnimationPluginArchiving() = default;
};
