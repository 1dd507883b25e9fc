#pragma once
// How one row of a structured page looks: the cell style, height and content
// for its item. The data source picks the class per item; a subclass of the
// app's may pick its own (the tall link rows, "VUTallLinkCellConfiguration").
// The context is shared by a page's configurations: its placeholder image is
// what a row shows until its artwork comes.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXImage;
class UXTableViewCell;
class VUStructuredPageItem;

class VUCellConfigurationContext : public OBObject {
public:
    static Ref<VUCellConfigurationContext> make() { return adopt(new VUCellConfigurationContext()); }
    UXImage* placeholderImage() const noexcept { return _placeholder.get(); }
    void setPlaceholderImage(UXImage* image);

    static void obRegister(OBRegistry&);

private:
    VUCellConfigurationContext() = default;
    Ref<UXImage> _placeholder;
};

class VUCellConfiguration : public OBObject {
public:
    // Made by class (the class must be this one or a subclass); null otherwise.
    static Ref<VUCellConfiguration> makeWithClass_item_context(OBClass* cls, VUStructuredPageItem* item, VUCellConfigurationContext* context);

    VUStructuredPageItem* item() const noexcept { return _item.get(); }
    VUCellConfigurationContext* context() const noexcept { return _context.get(); }
    // Dispatched, so a subclass shapes its rows.
    GFFloat rowHeight();
    void configureCell(UXTableViewCell* cell);

    static void obRegister(OBRegistry&);

protected:
    VUCellConfiguration() = default;
    // The plain row: the item's title, its subtitle below.
    void impl_configureCell(UXTableViewCell* cell);

private:
    GFFloat impl_rowHeight() { return 44; }

    Ref<VUStructuredPageItem> _item;
    Ref<VUCellConfigurationContext> _context;
};

// Tall rows with artwork on the left: the placeholder until the artwork comes.
class VUTallLinkCellConfiguration : public VUCellConfiguration {
public:
    static constexpr GFFloat kRowHeight = 88;
    static void obRegister(OBRegistry&);

protected:
    VUTallLinkCellConfiguration() = default;

private:
    GFFloat impl_rowHeight() { return kRowHeight; }
    void impl_configureCell(UXTableViewCell* cell);
};
