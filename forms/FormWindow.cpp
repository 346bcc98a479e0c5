#include "forms/FormWindow.h"

#include <QKeySequence>
#include <QSize>

#include <memory>
#include <utility>

#include "forms/FormLayout.h"
#include "forms/FormMeasure.h"
#include "forms/FormMount.h"
#include "forms/FormSave.h"
#include "framework/Registry.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"
#include "platform/Controls.h"
#include "platform/HeaderBand.h"
#include "platform/Remembered.h"
#include "support/Messages.h"
#include "platform/Windows.h"
#include "platform/WindowGuard.h"

namespace {

QString underscored(const QString& tableName) {
    QString name = tableName;
    return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The header band with icon and title, and unless the form deletes, the tool
// bar with Save and Cancel, in the split box on top.
void defineTopBands(VORA_Table* table, const QString& operation, int w, const QString& picture,
                    platform::Action save, platform::Action cancel) {
    QList<platform::ToolButtonDef> buttons;
    if (operation.compare(QStringLiteral("Delete"), Qt::CaseInsensitive) != 0) {
        buttons = {{.name = QStringLiteral("Btn_Save"),
                    .caption = QStringLiteral("&Save"),
                    .picture = QStringLiteral("Form_Accept"),
                    .action = std::move(save)},
                   {.name = QStringLiteral("Btn_Cancel"),
                    .caption = QStringLiteral("&Cancel"),
                    .picture = QStringLiteral("Form_Cancel"),
                    .action = std::move(cancel)}};
    }
    platform::defineHeaderBand(table->_Form_Window,
                               {.pane = table->_Form_SplitChild,
                                .paneWidth = w,
                                .paneHeight = formwindow::kBandHeight,
                                .pictureName = QStringLiteral("Form_Icone_Child"),
                                .picture = picture,
                                .titleName = QStringLiteral("Form_Label_Child"),
                                .title = table->_cDescription_ + QStringLiteral(" - ") + operation,
                                .toolBarName = QStringLiteral("Menu_ToolBar"),
                                .buttons = buttons});
}

// The on-init hooks of the placed fields, in declaration order; a hook given
// by name is resolved once and kept as the callable.
void runOnInitHooks(VORA_Table* table) {
    for (const QString& name : table->_aFields_) {
        VORA_Field* field = table->Field(name);
        if (!field || !field->_Ctrl_Page_ || !field->_bOninit_.isSet()) {
            continue;
        }
        if (field->_bOninit_.isText()) {
            field->_bOninit_.setHook(NamedInitHooks::find(field->_bOninit_.name()));
        }
        if (const InitHook hook = field->_bOninit_.hook()) {
            hook(field);
        }
    }
}

}  // namespace

QString formWindowName(const QString& tableName) {
    return QStringLiteral("Win_Form_") + underscored(tableName);
}

Value VORA_FORM(const QString& tableName, const QString& operation, std::optional<int> width,
                std::optional<int> height, const QString& picture, const FormActions& actions) {
    const VORA* server = VORA_SERVER();
    VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr;
    if (!table) {
        return Value();
    }
    return VORA_FORM(table, operation, width, height, picture, actions);
}

Value VORA_FORM(VORA_Table* table, const QString& operation, std::optional<int> width,
                std::optional<int> height, const QString& picture, const FormActions& actions) {
    if (!table) {
        return Value();
    }
    // The size defaults to the window the form is opened from.
    const QSize from = platform::callingWindowSize();
    const int w = VORA_IDEALWIDTH(width.value_or(from.width())) - formwindow::kMargin;
    const int h = VORA_IDEALHEIGHT(height.value_or(from.height())) - formwindow::kMargin;
    const int pageHeight = h - formwindow::kMargin;
    const int maxLine = pageHeight - formwindow::kLineSlack;
    const int maxColumn = w - formwindow::kColumnSlack;

    // One form per table: a second one (say, from a lookup browse opened on
    // the first) would share its window and its field values.
    if (!table->_Form_Window.isEmpty() && platform::isWindowDefined(table->_Form_Window)) {
        platform::MsgExclamation(QStringLiteral("The form of ") + table->_cDescription_ +
                                 QStringLiteral(" is already open."));
        return Value(QString());
    }
    if (table->_Form_Window.isEmpty()) {
        table->_Form_Window = formWindowName(table->_cTableName_);
        table->_Form_SplitChild =
            QStringLiteral("Win_Form_SplitChild_") + underscored(table->_cTableName_);
    }
    const QString window = table->_Form_Window;

    // The result kept by the last action; the actions hold it with the window.
    auto result = std::make_shared<Value>(QString());
    const auto cancel = [table, result] {
        *result = Value(QString());
        FORM_DESTROY(table);
    };
    const auto save = [table, operation, result, action = actions.save] {
        *result = action ? action(table, operation) : Value(FORM_SAVEDATA(table, operation));
    };

    platform::createWindow(window, {.kind = platform::WindowKind::Modal,
                                    .caption = table->_cDescription_,
                                    .at = {.width = w, .height = h},
                                    .resizable = false,
                                    .systemMenu = false});
    defineTopBands(table, operation, w, picture, save, cancel);
    if (!VORA_FORMCREATE(table, operation, w, h, pageHeight, maxLine, maxColumn,
                         formCharUnit(window))) {
        FORM_DESTROY(table);
        return Value(QString());
    }
    VORA_FORMMOUNT(table, window, w, pageHeight, operation);
    platform::onHotKey(window, QKeySequence(Qt::Key_Escape), cancel);
    platform::onHotKey(window, QKeySequence(Qt::ALT | Qt::Key_F4), cancel);

    runOnInitHooks(table);
    SET_MYMAXTIPWIDTH(window, maxColumn);

    if (operation.compare(QStringLiteral("Delete"), Qt::CaseInsensitive) == 0) {
        // The deletion asks its questions over the record it deletes, so
        // only once the user sees the form.
        *result = Value();
        platform::onShown(window, [table, operation, result, action = actions.deleteRecord] {
            *result = action ? action(table, operation) : FORM_DELETERECORD(table, operation);
        });
    }
    platform::centreWindow(window);
    // Each table's form opens where the user last moved it, if on a screen.
    platform::keepWindowPlace(window, QStringLiteral("Form/") + table->_cTableName_ +
                                          QStringLiteral("/Place"));
    platform::activateModal(window);
    // A window released some other way still closes through here, so the
    // clean-up hooks run all the same.
    if (table->_Form_Window == window) {
        FORM_DESTROY(table);
    }
    return *result;
}

void FORM_DESTROY(VORA_Table* table) {
    if (!table) {
        return;
    }
    const QString window = table->_Form_Window;
    table->_Form_Window.clear();
    table->_Form_SplitChild.clear();
    // Taken out first, so a hook that closes the form again runs nothing twice.
    const QList<CleanupHook> hooks = std::exchange(table->_Cargo_, {});
    for (const CleanupHook& hook : hooks) {
        if (hook) {
            hook();
        }
    }
    platform::releaseWindow(window);
}
