#pragma once
// The columns, padding and vertical alignment of text boxes and table cells
// from their CSS: at most ten columns, the gaps together at most 0.75 of the
// width, gaps and widths together at most all of it.

#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class PFXHtmlReaderState;
class RVWPColumns;
class RVWPPadding;

class PFXColumnStyle : public OBObject {
public:
    static constexpr uint64_t kMaximumColumns = 10;

    static int64_t mapVerticalAlignmentWithPropertySet(const PFSPropertySet* set);
    static uint64_t getColumnCountFromPropertySet_maximumColumnCount(const PFSPropertySet* set, uint64_t maximum);
    static Ref<RVWPColumns> createColumnsWithPropertySet_columnCount_readerState(const PFSPropertySet* set, uint64_t count,
                                                                                 const PFXHtmlReaderState* state);
    static bool propertiesHaveColumnStyle(const PFSPropertySet* set);
    static Ref<RVWPColumns> createColumnsWithPropertySet_readerState(const PFSPropertySet* set, const PFXHtmlReaderState* state);
    static bool propertiesHaveInset(const PFSPropertySet* set);
    static Ref<RVWPPadding> createPaddingWithPropertySet_readerState(const PFSPropertySet* set, const PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXColumnStyle() = default;
};
