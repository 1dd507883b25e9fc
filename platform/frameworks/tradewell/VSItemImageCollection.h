#pragma once
// The store's images of an item (artwork, icons): each a dictionary with its
// "kind", "url", "width" and "height". Archived with a preorder row.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string_view>

class OBRegistry;

class VSItemImageCollection : public OBObject, public OBSecureCoding {
public:
    static Ref<VSItemImageCollection> make() { return adopt(new VSItemImageCollection()); }
    // None unless the value is an array; elements that are not dictionaries are left out.
    static Ref<VSItemImageCollection> initWithImageArray(const OBValue& images);
    static Ref<VSItemImageCollection> collectionWithArchivedData(const OBData& data);

    const OBArray& images() const noexcept { return _images; }
    // The images of the kind, in order.
    OBArray imagesForKind(std::string_view kind) const;
    std::optional<OBData> copyArchivedData() const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    VSItemImageCollection() = default;
    OBArray _images;
};
