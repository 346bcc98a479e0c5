/*
 * Creates the controls of a laid-out record form on its window. VORA_FORMMOUNT takes the fields
 * placed by the layout pass, defines the tab if there is one, and hands each field to
 * ELEMENTMOUNT, which defines the header label and then the control that the field's kind asks
 * for. Positions, sizes and the read-only state come from the field's placement attributes, so
 * VORA_FORMCREATE must have succeeded first. The name of the field to focus is passed from one
 * ELEMENTMOUNT call to the next. Event handlers keep the field's pointer, so the fields must
 * outlive the controls.
 */
#include "forms/FormMount.h"

#include "forms/FormLayout.h"
#include "framework/Registry.h"
#include "framework/VoraTable.h"
#include "support/Messages.h"
#include "support/ProgramEnd.h"
#include "platform/Windows.h"
#include "support/NumberMask.h"

using namespace platform;

namespace {

const QString kArial = QStringLiteral("Arial");

// Colours of the generated forms.
const QColor kHeaderColour(32, 91, 164);
const QColor kVirtualColour(0, 94, 47);
const QColor kTextColour(0, 0, 255);
const QColor kNumberColour(255, 0, 0);
const QColor kRequiredBack(193, 224, 255);
const QColor kOptionalBack(255, 255, 200);

// The same face and size that formCharUnit measures. Changing it here alone would make the
// laid-out widths stop matching the text drawn in them.
Font arial(bool bold = false) {
    return {.name = kArial, .size = 10, .bold = bold};
}

QColor backColour(const VORA_Field* field) {
    return field->_lNotnull_ ? kRequiredBack : kOptionalBack;
}

// Placement that was never set reads as 0. The layout computes no heights, so a control that needs
// one gets it from its mount function.
Place placeOf(const VORA_Field* field, int height = 0) {
    return {.col = field->_Ctrl_Column_.value_or(0),
            .row = field->_Ctrl_Line_.value_or(0),
            .width = field->_Ctrl_Width_.value_or(0),
            .height = height};
}

// Reads back the size the layout decided on, rather than working it out again as the function of
// the same name in the layout pass does.
int fieldSize(const VORA_Field* field) {
    return field->_Ctrl_nSizeField_.value_or(formlayout::kDefaultChars);
}

// A declaration may name its custom-control hook; it is looked up once and
// kept as the callable.  A text with "|" is a whole hook expression, which
// is registered under that text, since nothing is evaluated from text.
void resolveMyControl(VORA_Field* field) {
    if (!field->_bMyControl_.isText()) {
        return;
    }
    const QString name = field->_bMyControl_.name().trimmed();
    // When no hook is registered under the name, the field keeps the text, and the next mount
    // tries the lookup again.
    if (ControlHook hook = NamedControlHooks::find(name)) {
        field->_bMyControl_.setHook(std::move(hook));
    }
}

// The click of a picture or a button: the custom-control hook with no
// arguments, looked up when pressed.
Action clickOf(VORA_Field* field) {
    // The empty operation, zero height and null field tell the hook that this is a click; when it
    // is called to mount a custom control it receives real values. A hook must therefore check the
    // field before using it.
    return [field] {
        if (field->_bMyControl_.isCallable()) {
            field->_bMyControl_.hook()(QString(), 0, nullptr);
        }
    };
}

// The start of the tool tip, which most mount functions complete with an instruction. The declared
// tip comes first, then the header: "Name" gives "Name - ", to be followed by text such as "Select
// an option". Kinds with a bare tip get the header without the dash, and a blank header gives an
// empty start.
QString toolTipBase(const VORA_Field* field) {
    if (!field->_Ctrl_ToolTip_.isEmpty()) {
        return field->_Ctrl_ToolTip_;
    }
    if (field->_cHeader_.trimmed().isEmpty()) {
        return QString();
    }
    return field->_cHeader_.trimmed() +
           (field->kind().bareToolTip ? QString() : QStringLiteral(" - "));
}

// The mask of a numeric field: its own, else one built from its decimals
// (shown with a decimal comma); empty when it has neither.
void numberMask(const VORA_Field* field, QString& mask, QString& format) {
    // Both results are left untouched when there is neither a mask nor decimals, so the caller
    // must pass them in empty.
    if (!field->_cInputMask_.isEmpty()) {
        mask = field->_cInputMask_;
        format = field->_cFormatInputMask_;
        return;
    }
    const int decimals = field->_nDec_.value_or(0);
    if (decimals > 0) {
        // One character is set aside for the point. Size 10 with 2 decimals gives 7 whole digits
        // and the mask "9999999.99"; size 2 with 3 decimals would give -2, which is held at 0 and
        // yields ".999".
        const int whole = std::max(0, fieldSize(field) - decimals - 1);
        mask = QString(whole, QLatin1Char('9')) + QLatin1Char('.') +
               QString(decimals, QLatin1Char('9'));
        format = QStringLiteral("E");
    }
}

// Just the number 1 and logical true count as checked. A number such as 2 leaves the box
// unchecked.
bool isChecked(const Value& value) {
    return (value.isNumber() && value.toDouble() == 1) || (value.isLogical() && value.toBool());
}

// The caption of a check box or check button: the first declared item, or the field's name when
// there are no items.
QString firstItemOrName(const VORA_Field* field) {
    return field->_aItems_.isEmpty() ? field->_cName_ : field->_aItems_.first();
}

// A value that is not a number, such as one not filled in yet, becomes 0.
int itemIndex(const Value& value) {
    return value.isNumber() ? int(value.toInt()) : 0;
}

// What a text box takes: the column's length, which a narrower display
// width (a grid size) must not cut.
int textLimit(const VORA_Field* field) {
    // With length 40 and grid size 15 the box is laid out for 15 characters but accepts 40. A
    // missing or zero length falls back to the laid-out size.
    return field->_nLen_.value_or(0) > 0 ? *field->_nLen_ : fieldSize(field);
}

void mountTextBox(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    const QString tip = base + QStringLiteral("Enter the text with a maximum length of ") +
                        QString::number(textLimit(field));
    // A mask decides by itself what can be typed, so the length limit and letter case are given to
    // the plain box further down and not to this one.
    if (!field->_cInputMask_.isEmpty()) {
        defineTextMaskBox(window, field->_cName_,
                          {.at = placeOf(field),
                           .value = field->_xValue_,
                           .mask = field->_cInputMask_,
                           .font = arial(),
                           .fontColor = kTextColour,
                           .backColor = backColour(field),
                           .toolTip = tip,
                           .readOnly = on.readOnly,
                           .onChange = on.onChange,
                           .onGotFocus = on.onGotFocus,
                           .onLostFocus = on.onLostFocus});
        return;
    }
    // Lower case wins when both flags are set.
    const LetterCase letterCase = field->_lLowerCase_   ? LetterCase::Lower
                                  : field->_lUpperCase_ ? LetterCase::Upper
                                                        : LetterCase::AsTyped;
    defineTextBox(window, field->_cName_,
                  {.at = placeOf(field),
                   .value = field->_xValue_,
                   .font = arial(),
                   .fontColor = kTextColour,
                   .backColor = backColour(field),
                   .toolTip = tip,
                   .maxLength = textLimit(field),
                   .readOnly = on.readOnly,
                   .password = field->_lPassword_,
                   .letterCase = letterCase,
                   .onChange = on.onChange,
                   .onGotFocus = on.onGotFocus,
                   .onLostFocus = on.onLostFocus});
}

void mountNumberBox(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    const QString tip = base + QStringLiteral("Inform ") + QStringLiteral("In Numbers");
    QString mask;
    QString format;
    numberMask(field, mask, format);
    // A declared mask or a number of decimals leads to the masked box. A whole number without a
    // mask gets the plain numeric box, limited to the laid-out size.
    if (!mask.isEmpty()) {
        defineNumberMaskBox(window, field->_cName_,
                            {.at = placeOf(field),
                             .value = field->_xValue_,
                             .mask = mask,
                             .format = format,
                             .font = arial(),
                             .fontColor = kNumberColour,
                             .backColor = backColour(field),
                             .toolTip = tip,
                             .readOnly = on.readOnly,
                             .align = Align::Right,
                             .onChange = on.onChange,
                             .onGotFocus = on.onGotFocus,
                             .onLostFocus = on.onLostFocus});
        return;
    }
    defineTextBox(window, field->_cName_,
                  {.at = placeOf(field),
                   .value = field->_xValue_,
                   .font = arial(),
                   .fontColor = kNumberColour,
                   .backColor = backColour(field),
                   .toolTip = tip,
                   .maxLength = fieldSize(field),
                   .numeric = true,
                   .readOnly = on.readOnly,
                   .align = Align::Right,
                   .onChange = on.onChange,
                   .onGotFocus = on.onGotFocus,
                   .onLostFocus = on.onLostFocus});
}

// For a date under the header "Birth" that may be left blank, the pieces give "Birth - Check the
// box and Type the date or uncheck to leave blank date". Without the blank choice it is just
// "Birth - Type the date".
QString pickerTip(const VORA_Field* field, const QString& base, const char* what,
                  const char* blank) {
    QString tip = base;
    if (field->_lShowNone_) {
        tip += QStringLiteral("Check the box and ");
    }
    tip += QLatin1String(what);
    if (field->_lShowNone_) {
        tip += QLatin1String(blank);
    }
    return tip;
}

void mountDatePicker(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    defineDatePicker(
        window, field->_cName_,
        {.at = placeOf(field),
         .value = field->_xValue_,
         .font = arial(),
         .toolTip = pickerTip(field, base, "Type the date", " or uncheck to leave blank date"),
         .showNone = field->_lShowNone_,
         .onChange = on.onChange,
         .onGotFocus = on.onGotFocus,
         .onLostFocus = on.onLostFocus});
}

void mountTimePicker(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    // The display format shows hours and minutes; seconds in the value are not visible.
    defineTimePicker(
        window, field->_cName_,
        {.at = placeOf(field),
         .value = field->_xValue_,
         .displayFormat = QStringLiteral("HH:mm"),
         .font = arial(),
         .toolTip = pickerTip(field, base, "Type The Schedule", " or uncheck to leave blank time"),
         .showNone = field->_lShowNone_,
         .onChange = on.onChange,
         .onGotFocus = on.onGotFocus,
         .onLostFocus = on.onLostFocus});
}

void mountCheckBox(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    defineCheckBox(window, field->_cName_,
                   {.at = placeOf(field),
                    .caption = firstItemOrName(field),
                    .value = isChecked(field->_xValue_),
                    .font = arial(),
                    .toolTip = base + QStringLiteral("Check or Uncheck"),
                    .onChange = on.onChange,
                    .onGotFocus = on.onGotFocus,
                    .onLostFocus = on.onLostFocus});
}

// The save reads a control of the field's name: a check button behaves as
// the check box does.
void mountCheckButton(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    defineCheckButton(window, field->_cName_,
                      {.at = placeOf(field),
                       .caption = firstItemOrName(field),
                       .value = isChecked(field->_xValue_),
                       .font = arial(),
                       .toolTip = base + QStringLiteral("Check or Uncheck"),
                       .onChange = on.onChange,
                       .onGotFocus = on.onGotFocus,
                       .onLostFocus = on.onLostFocus});
}

void mountComboBox(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    defineComboBox(window, field->_cName_,
                   {.at = placeOf(field),
                    .items = field->_aItems_,
                    .value = itemIndex(field->_xValue_),
                    .font = arial(),
                    .toolTip = base + QStringLiteral("Select an option"),
                    .onChange = on.onChange});
}

void mountListBox(VORA_Field* field, const QString& window, const QString& base) {
    const FormOn on = FORM_ON(field);
    defineListBox(window, field->_cName_,
                  {.at = placeOf(field),
                   .items = field->_aItems_,
                   .value = itemIndex(field->_xValue_),
                   .font = arial(),
                   .toolTip = base + QStringLiteral("Select an option"),
                   .onChange = on.onChange});
}

void mountEditBox(VORA_Field* field, const QString& window, int pageHeight, const QString& base) {
    const FormOn on = FORM_ON(field);
    defineEditBox(
        window, field->_cName_,
        {.at = placeOf(field, pageHeight - field->_Ctrl_Line_.value_or(0) - formmount::kMemoBottom),
         .value = field->_xValue_,
         .font = arial(),
         .fontColor = kTextColour,
         .backColor = backColour(field),
         .toolTip = base + QStringLiteral("Type The Text"),
         .readOnly = on.readOnly,
         .onChange = on.onChange,
         .onGotFocus = on.onGotFocus,
         .onLostFocus = on.onLostFocus});
}

// The box of a picture: its own size, not the laid-out width.
Place pictureBox(const VORA_Field* field) {
    // The laid-out width still decides where the next field starts. A picture size that is not
    // declared reads as 0 here.
    return {.col = field->_Ctrl_Column_.value_or(0),
            .row = field->_Ctrl_Line_.value_or(0),
            .width = field->_nPictureWidth_.value_or(0),
            .height = field->_nPictureHeight_.value_or(0)};
}

void mountPicture(VORA_Field* field, const QString& window, const QString& base) {
    // Decided at mount time, which is why the hook's name has to be resolved beforehand. A virtual
    // field or one without a hook gets an empty action.
    const bool clickable = !field->_lVirtual_ && field->_bMyControl_.isCallable();
    defineImage(window, field->_cName_,
                {.at = pictureBox(field),
                 .picture = field->_cPicture_,
                 .fit = PictureFit::KeepAspect,
                 .toolTip = base,
                 .onClick = clickable ? clickOf(field) : Action()});
}

// With a picture the button is flat and has the picture's own size. Without one it becomes a
// captioned button of the laid-out width, 20 high. In both cases the click handler is attached
// even when there is no hook, and a press then does nothing.
void mountPictureButton(VORA_Field* field, const QString& window, const QString& base) {
    if (!field->_cPicture_.isEmpty()) {
        defineButton(window, field->_cName_,
                     {.at = pictureBox(field),
                      .picture = field->_cPicture_,
                      .flat = true,
                      .toolTip = base,
                      .onClick = clickOf(field)});
        return;
    }
    defineButton(window, field->_cName_,
                 {.at = placeOf(field, 20),
                  .caption = QStringLiteral("Search"),
                  .font = arial(),
                  .toolTip = base,
                  .onClick = clickOf(field)});
}

// Picks the mount function by the field's kind. The controls defined here carry the field's name,
// which is how the save finds them again, so a new case should keep to that name.
void mountControl(VORA_Field* field, const QString& window, int pageHeight,
                  const QString& operation, const QString& base) {
    switch (field->kind().mount) {
        case MountAs::Frame:
            // A frame shows its header in its own caption, with a blank on each side to keep the
            // rule off the text.
            defineFrame(
                window, field->_cName_,
                {.at = placeOf(field, 10),
                 .caption = QLatin1Char(' ') + field->_cHeader_.trimmed() + QLatin1Char(' '),
                 .font = {.name = QStringLiteral("verdana"), .size = 12}});
            break;
        // The value is turned into text once, at mount time. A later change of _xValue_ does not
        // reach the label by itself.
        case MountAs::ValueLabel:
            defineLabel(window, field->_cName_,
                        {.at = placeOf(field),
                         .caption = field->_xValue_.toText(),
                         .font = arial(true),
                         .fontColor = kVirtualColour});
            break;
        case MountAs::TextBox:
            mountTextBox(field, window, base);
            break;
        case MountAs::NumberBox:
            mountNumberBox(field, window, base);
            break;
        case MountAs::EditBox:
            mountEditBox(field, window, pageHeight, base);
            break;
        case MountAs::DatePicker:
            mountDatePicker(field, window, base);
            break;
        case MountAs::TimePicker:
            mountTimePicker(field, window, base);
            break;
        case MountAs::CheckBox:
            mountCheckBox(field, window, base);
            break;
        case MountAs::CheckButton:
            mountCheckButton(field, window, base);
            break;
        case MountAs::ComboBox:
            mountComboBox(field, window, base);
            break;
        case MountAs::ListBox:
            mountListBox(field, window, base);
            break;
        case MountAs::Custom:
            // The hook does the whole job of creating the control. It is given the operation, the
            // page height and the field, but not the window's name. Without a hook the field's
            // place stays empty.
            if (field->_bMyControl_.isCallable()) {
                field->_bMyControl_.hook()(operation, pageHeight, field);
            }
            break;
        case MountAs::Picture:
            mountPicture(field, window, base);
            break;
        case MountAs::PictureButton:
            mountPictureButton(field, window, base);
            break;
        case MountAs::Nothing:
            break;
    }
}

}  // namespace

// Bundles what the mount functions attach to a control. The read-only state is copied now, so it
// must be final before mounting. The three handlers look at the field's hooks when the event
// happens, so a hook set or removed after mounting still takes effect.
FormOn FORM_ON(VORA_Field* field) {
    return {.readOnly = field->_Ctrl_lReadOnly_,
            .onGotFocus =
                [field] {
                    if (field->_bOnGotFocus_) {
                        field->_bOnGotFocus_();
                    }
                },
            .onChange =
                [field] {
                    if (field->_bOnChange_) {
                        field->_bOnChange_();
                    }
                },
            .onLostFocus =
                [field] {
                    if (field->_bOnLostFocus_) {
                        field->_bOnLostFocus_();
                    }
                }};
}

// Returns the focus name for the next call: the one passed in if there is one, else this field's
// name if it can take the focus, else an empty text.
QString ELEMENTMOUNT(VORA_Field* field, const QString& window, int pageHeight,
                     const QString& firstFocus, const QString& operation) {
    // Has to come first, because the picture and custom kinds ask further down whether the hook is
    // callable.
    resolveMyControl(field);
    const QString base = toolTipBase(field);
    // Some kinds have a header but no separate label, so a stored label name alone is not enough.
    if (!field->_Ctrl_Header_Name_.isEmpty() && field->kind().headerLabel) {
        defineLabel(window, field->_Ctrl_Header_Name_,
                    {.at = {.col = field->_Ctrl_Header_Column_.value_or(0),
                            .row = field->_Ctrl_Header_Line_.value_or(0),
                            .width = field->_Ctrl_Header_Width_.value_or(0)},
                     .caption = field->_cHeader_,
                     .font = arial(true),
                     .fontColor = kHeaderColour});
    }
    mountControl(field, window, pageHeight, operation, base);

    // Once a name is found, later fields cannot replace it, so the first suitable field mounted
    // gets the focus.
    if (firstFocus.isEmpty() && takesFirstFocus(field)) {
        return field->_cName_;
    }
    return firstFocus;
}

// Returns the name of the focused field, or an empty text when none can take the focus, as on a
// Delete form. A null table also gives an empty text, without a message.
QString VORA_FORMMOUNT(VORA_Table* table, const QString& window, int formWidth, int pageHeight,
                       const QString& operation, bool tabbed, int tabRow) {
    if (!table) {
        return QString();
    }
    const QStringList placed = VORA_FORM_GETFIELDCONTROLS(table);
    // Reached when the layout was not run or placed nothing. The check also ensures that there is
    // at least one page to caption in the tabbed branch.
    if (placed.isEmpty()) {
        MsgStop(QStringLiteral("Table without fields for the FORM"));
        endProgram(0);
        return QString();
    }
    QString focus;
    if (!tabbed) {
        // Page numbers are ignored without a tab: the placed fields go straight onto the window,
        // so a layout of several pages would put them on top of each other.
        for (const QString& name : placed) {
            focus = ELEMENTMOUNT(table->Field(name), window, pageHeight, focus, operation);
        }
    } else {
        const int pages = formPageCount(table);
        QStringList captions;
        for (int i = 1; i <= pages; ++i) {
            // Pages count from 1 and the declared captions from 0. With two captions and three
            // pages, the third tab falls back to "Page " and its number.
            captions.append(i <= table->_aPageHeader_.size()
                                ? table->_aPageHeader_.at(i - 1)
                                : QStringLiteral("Page ") + ZNTRIM(Value(i)));
        }
        const QString tab = QStringLiteral("Win_Tab");
        // The tab must exist before the loop below, which mounts controls onto its pages.
        defineTab(window, tab,
                  {.at = {.col = formmount::kTabColumn,
                          .row = tabRow,
                          .width = formWidth - formmount::kTabMargin,
                          .height = pageHeight - formmount::kTabBottom},
                   .pages = captions});
        for (int i = 1; i <= pages; ++i) {
            // Controls on a tab page are defined under the page's own window name, not the form's.
            const QString page = tabPage(window, tab, i);
            for (const QString& name : placed) {
                VORA_Field* field = table->Field(name);
                // The list of placed fields is gone through once for each page. Pages are mounted
                // in ascending order, so the focus goes to the first suitable field of the
                // earliest page that has one.
                if (field->_Ctrl_Page_ == i) {
                    focus = ELEMENTMOUNT(field, page, pageHeight, focus, operation);
                }
            }
        }
    }
    // Done after the last control is mounted, and through the form's window name even when the
    // field sits on a tab page.
    if (!focus.isEmpty()) {
        setFocus(window, focus);
    }
    return focus;
}
