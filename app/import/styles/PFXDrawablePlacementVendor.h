#pragma once
// What a drawable element reader is to the placement it owns: the reader that
// answers "placement". Readers that conform derive from this as well as from
// their element reader base; the dual readers ask for "placement" by name.

class OBRegistry;
class PFXDrawablePlacement;

class PFXDrawablePlacementVendor {
public:
    virtual ~PFXDrawablePlacementVendor() = default;
    // "placement": the placement read for this element, or none before its start.
    virtual PFXDrawablePlacement* placement() const = 0;

    // Registers the protocol "PFXDrawablePlacementVendor".
    static void obRegister(OBRegistry&);
};
