#include "print/PrintLayout.h"

#include <algorithm>
#include <optional>

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"

namespace print {

namespace {

// Layout types, pictures and passwords have nothing to print.
bool isPrintable(const VORA_Field* field) {
    return field && !field->_lPassword_ &&
           !isOneOf(field->_cType_, {"HEADER", "SEPARATOR", "ARRAY", "IMAGE", "VIRTUALBUTTON"});
}

// The field's control kind; the field model derives one for the usual
// types, the listing's own rule covers a type it leaves without.
ControlKind printKind(const VORA_Field* field) {
    if (field->_eEntry_Ctrl_ != ControlKind::None) {
        return field->_eEntry_Ctrl_;
    }
    return listingKindForType(field->_cType_);
}

int baseWidth(const VORA_Field* field) {
    qsizetype itemLength = 0;
    for (const QString& item : field->_aItems_) {
        itemLength = std::max(itemLength, item.size());
    }
    const int headerLength = int(std::max<qsizetype>(1, field->_cHeader_.size()));
    int maskLength = 10;
    if (!field->_cInputMask_.isEmpty()) {
        maskLength = int(field->_cInputMask_.size());
    } else if (field->_nLen_.value_or(0) != 0) {
        maskLength = *field->_nLen_;
    }

    switch (traitsOf(printKind(field)).printWidth) {
        case PrintWidth::Wide:
            return 72;
        case PrintWidth::Picker:
            return 10;
        case PrintWidth::Items:
            return std::max(int(itemLength), headerLength);
        case PrintWidth::Text:
            break;
    }
    // Text boxes; and kinds without a rule of their own (a label, a virtual
    // text, a type the model gives no control) print like a text box: as wide
    // as their declared length or mask, and at least their header.
    return std::max(headerLength, maskLength);
}

// The display width of one value read from the lookup table: the second
// row in the engine's own order; null when there is none.
std::optional<int> sampleLookupWidth(const VORA_Field* field) {
    const VORA* server = VORA_SERVER();
    const VORA_Table* lookup = server ? server->Get_oTable(field->_cSelectOnGrid_Table_) : nullptr;
    if (!lookup) {
        return std::nullopt;
    }
    const ValueList rows =
        lookup->Select(field->_cSelectOnGrid_Field_, QString(), QString(), 1, 1).toList();
    if (rows.isEmpty() || rows.first().toList().isEmpty()) {
        return std::nullopt;
    }
    return int(SQL2STRING(rows.first().toList().first()).size());
}

int printWidth(const VORA_Field* field) {
    int width = baseWidth(field);
    if (!field->_cSelectOnGrid_Field_.isEmpty()) {
        if (field->_nSizeOnGrid_.value_or(0) != 0) {
            width = *field->_nSizeOnGrid_;
        } else if (const std::optional<int> sample = sampleLookupWidth(field)) {
            width = *sample;
        }
    } else if (field->_bShowOnGrid_) {
        width = int(field->_bShowOnGrid_(Value()).size());
    }
    return std::max(width, int(field->_cHeader_.size()));
}

}  // namespace

QList<ColumnDescriptor> printColumnDescriptors(const VORA_Table* table) {
    QList<ColumnDescriptor> descriptors;
    if (!table) {
        return descriptors;
    }
    for (const QString& name : table->_aFields_) {
        const VORA_Field* field = table->Field(name);
        if (!isPrintable(field)) {
            continue;
        }
        descriptors.append({.name = field->_cName_,
                            .width = printWidth(field),
                            .header = field->_cHeader_,
                            .items = field->_aItems_.isEmpty() ? Value() : Value(field->_aItems_),
                            .displayHook = field->_bShowOnGrid_,
                            .mask = field->_cInputMask_,
                            .numeric = field->isNumericType()});
    }
    return descriptors;
}

const ColumnDescriptor* findDescriptor(const QList<ColumnDescriptor>& descriptors,
                                       const QString& header) {
    const QString wanted = header.trimmed();
    for (const ColumnDescriptor& descriptor : descriptors) {
        if (descriptor.header.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return &descriptor;
        }
    }
    return nullptr;
}

QList<ColumnDescriptor> columnsToPrint(const QList<ColumnDescriptor>& descriptors,
                                       const QStringList& selection) {
    QList<ColumnDescriptor> columns;
    for (const QString& item : selection) {
        if (const ColumnDescriptor* descriptor = findDescriptor(descriptors, item)) {
            columns.append(*descriptor);
        }
    }
    return columns;
}

}  // namespace print
