// Editing a data value of the selected log entry where it stands in the list.
#include "window/zembrita.h"

#include "window/widgets/log_list_model.h"
#include "model/decimal_text.h"
#include "log/log_line.h"

#include <algorithm>

namespace {

// Right clicks in these ranges of twips from the list's left edge pick a data column.
bool inData1Column(float x)
{
    return x > 2200 && x < 2500;
}
bool inData2Column(float x)
{
    return x > 2800 && x < 3200;
}

// Where each edited value starts, in pixels from the inside of the list's border.
constexpr int kData1Offset = 140;
constexpr int kData2Offset = 190;
constexpr int kMinimumEditWidth = 25;

} // namespace

void ZEMBRITA::List1_MouseDown(int Button, int, float X, float)
{
    constexpr int kRightButton = 2;
    if (Button != kRightButton) {
        return;
    }
    qint16 field = 0;
    if (inData1Column(X)) {
        field = 1;
    } else if (inData2Column(X)) {
        field = 2;
    } else {
        return;
    }
    if (!EditorOpen) {
        EditField = field;
        ShowCellEditor(true);
    }
}

void ZEMBRITA::ShowCellEditor(bool show)
{
    EditIndex = List1->listIndex();
    if (EditIndex < 0) {
        return;
    }
    if (show) {
        // Only a line with both data values can be edited; any other has nothing to edit.
        if (!velbrin::parseLogFields(LogFields)) {
            return;
        }
        const std::size_t fieldIndex = EditField == 1 ? 2 : 3;
        QString text = QString::fromStdString(LogFields[fieldIndex]);
        if (text.isEmpty()) {
            text = QStringLiteral(" ");
        }
        const QModelIndex entry = List1->model()->index(EditIndex, 0);
        List1->scrollTo(entry);
        const QRect row = List1->visualRect(entry);
        if (row.isEmpty()) {
            return;
        }
        const int border = List1->frameWidth();
        const int offset = EditField == 1 ? kData1Offset : kData2Offset;
        const QFontMetrics metrics(txtEdit->font());
        txtEdit->setGeometry(row.left() + List1->x() + border + offset, row.top() + List1->y(),
                             std::max(kMinimumEditWidth, metrics.horizontalAdvance(text)),
                             metrics.height());
        txtEdit->raise();
        txtEdit->show();
        List1->setUpdatesEnabled(false);
        txtEdit->setEnabled(true);
        txtEdit->setText(text);
        txtEdit->setFocus(Qt::OtherFocusReason);
    } else {
        List1->setUpdatesEnabled(true);
        txtEdit->setEnabled(false);
        txtEdit->hide();
        txtEdit->move(800, 800);
        txtEdit->clear();
        EditIndex = -1;
    }
    EditorOpen = show;
}

void ZEMBRITA::txtEdit_Change()
{
    const std::string text = txtEdit->text().toStdString();
    if (!text.empty() && !velbrin::isPlainDigits(text)) {
        txtEdit->clear();
    }
}

void ZEMBRITA::txtEdit_KeyPress(int &KeyAscii)
{
    constexpr int kEnter = 13;
    constexpr int kLineFeed = 10;
    constexpr int kEscape = 27;
    if (KeyAscii == kEnter || KeyAscii == kLineFeed) {
        if (!EditorOpen || EditIndex < 0) {
            KeyAscii = 0;
            return;
        }
        // The box holds digits only: empty reads as 0, and anything above 127 is 127.
        const long value = std::min(velbrin::leadingDecimal(txtEdit->text().toStdString()), 127L);
        LogFields[EditField == 1 ? 2 : 3] = velbrin::decimalText(value);
        List1->setItemText(EditIndex, QString::fromStdString(velbrin::joinLogFields(LogFields)));
        ShowCellEditor(false);
        KeyAscii = 0;
        List1_Click();
    } else if (KeyAscii == kEscape) {
        ShowCellEditor(false);
        KeyAscii = 0;
    }
}

void ZEMBRITA::txtEdit_LostFocus()
{
    int cancel = 27;
    txtEdit_KeyPress(cancel);
}
