// Editing a data value of the selected log entry where it stands in the list.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "model/channel_message.h"
#include "model/decimal_text.h"
#include "window/widgets/key_codes.h"
#include "window/widgets/log_list_model.h"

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

// The field of a log line that edit field 1 or 2 stands for.
std::size_t lineFieldOf(qint16 editField)
{
    return editField == 1 ? 2 : 3;
}

// Where each edited value's column starts, in pixels from the inside of the list's border.
int columnOffsetOf(qint16 editField)
{
    return LogLineDelegate::kColumnStops[lineFieldOf(editField)];
}

constexpr int kMinimumEditWidth = 25;
// Where the closed box waits, outside the client area.
constexpr QPoint kParkedEditor(800, 800);

} // namespace

void ZEMBRITA::List1_MouseDown(int Button, int, float X, float)
{
    // A received system message has no data bytes of its own to edit.
    if (Button != MouseButtons::Right || selectedLineHasBytes()) {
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
    if (!m_editor.EditorOpen) {
        m_editor.EditField = field;
        ShowCellEditor(true);
    }
}

void ZEMBRITA::ShowCellEditor(bool show)
{
    m_editor.EditIndex = List1->listIndex();
    if (m_editor.EditIndex < 0) {
        return;
    }
    if (show) {
        if (openCellEditor()) {
            m_editor.EditorOpen = true;
        }
    } else {
        closeCellEditor();
        m_editor.EditorOpen = false;
        // What arrived while the user edited: the composer shows the latest of it now.
        if (m_editor.receivedMeanwhile) {
            const velbrin::ChannelMessage latest = *m_editor.receivedMeanwhile;
            m_editor.receivedMeanwhile.reset();
            showReceived(latest);
        }
    }
}

// Places the box over the loaded entry's value and gives it the focus; false when there is
// nothing to edit or the entry cannot be shown.
bool ZEMBRITA::openCellEditor()
{
    // Only a line with both data values can be edited; any other has nothing to edit.
    if (!velbrin::parseLogFields(LogFields)) {
        return false;
    }
    QString text = QString::fromStdString(LogFields[lineFieldOf(m_editor.EditField)]);
    if (text.isEmpty()) {
        text = QStringLiteral(" ");
    }
    // The box goes over the entry as the screen shows it: one scrolled out of full view
    // comes into it, and the list draws itself there before it stops drawing.
    List1->scrollToEntry(m_editor.EditIndex);
    List1->viewport()->repaint();
    const QRect row = List1->entryRect(m_editor.EditIndex);
    if (!List1->viewport()->rect().contains(row)) {
        return false;
    }
    const int border = List1->frameWidth();
    const QFontMetrics metrics(txtEdit->font());
    txtEdit->setGeometry(row.left() + List1->x() + border + columnOffsetOf(m_editor.EditField),
                         row.top() + List1->y(),
                         std::max(kMinimumEditWidth, metrics.horizontalAdvance(text)),
                         metrics.height());
    txtEdit->raise();
    txtEdit->show();
    List1->setUpdatesEnabled(false);
    txtEdit->setEnabled(true);
    txtEdit->setText(text);
    // The old value is selected, so what is typed replaces it.
    txtEdit->selectAll();
    txtEdit->setFocus(Qt::OtherFocusReason);
    return true;
}

void ZEMBRITA::closeCellEditor()
{
    // Enter and Escape hand the keyboard back to the log; a focus taken elsewhere stays there.
    if (txtEdit->hasFocus()) {
        List1->setFocus(Qt::OtherFocusReason);
    }
    List1->setUpdatesEnabled(true);
    txtEdit->setEnabled(false);
    txtEdit->hide();
    txtEdit->move(kParkedEditor);
    txtEdit->clear();
    m_editor.EditIndex = -1;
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
    if (KeyAscii == CharCodes::Enter || KeyAscii == CharCodes::LineFeed) {
        if (!m_editor.EditorOpen || m_editor.EditIndex < 0) {
            KeyAscii = 0;
            return;
        }
        // The box holds digits only: empty reads as 0, and anything above the highest data
        // value is that value.
        const long value = std::min<long>(velbrin::leadingDecimal(txtEdit->text().toStdString()),
                                          velbrin::kHighestDataValue);
        LogFields[lineFieldOf(m_editor.EditField)] = velbrin::decimalText(value);
        List1->setItemText(m_editor.EditIndex,
                           QString::fromStdString(velbrin::joinLogFields(LogFields)));
        ShowCellEditor(false);
        KeyAscii = 0;
        List1_Click();
    } else if (KeyAscii == CharCodes::Escape) {
        ShowCellEditor(false);
        KeyAscii = 0;
    }
}

void ZEMBRITA::txtEdit_LostFocus()
{
    int cancel = CharCodes::Escape;
    txtEdit_KeyPress(cancel);
}

bool ZEMBRITA::holdForEditor(const velbrin::ChannelMessage &message)
{
    if (!m_editor.EditorOpen) {
        return false;
    }
    m_editor.receivedMeanwhile = message;
    return true;
}
