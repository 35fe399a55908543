#pragma once

#include "midi_out/midi_out.h"
#include "sysex_bench/answer_wait.h"
#include "sysex_bench/message_list.h"
#include "sysex_bench/paced_send.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;

namespace velbrin {
class MidiFace;
}

// The System Exclusive window: a list of whole messages to write, open, save, send and
// record, each said in words, the selected one below in hexadecimal. Not modal: the main
// window keeps working beside it. Its decisions are in sysex_bench/.
class SysExWindow : public QWidget
{
    Q_OBJECT
public:
    SysExWindow(velbrin::MidiOutPort &port, velbrin::MidiFace &face, QWidget *parent);

    // Opens `path` into the list, behind what is there; tells the user what could not be
    // taken, with its place.
    void openFile(const QString &path);
    // Adds `message`, F0 to F7, at the end of the list and selects it.
    void addMessage(std::vector<std::uint8_t> message);
    // A System Exclusive message that arrived at `arrivalMicros` on the steady clock, `length`
    // bytes long of which `kept` came whole or as its start: added with its time of arrival
    // while "Record" is on or an answer is awaited, or said to be cut when it was.
    void received(std::span<const std::uint8_t> kept, std::size_t length,
                  std::int64_t arrivalMicros);

    const velbrin::MessageList &messages() const { return m_list; }

    // How the window takes what has arrived before it decides that an answer is over: the
    // main window's receiving, which hands the System Exclusive messages to received().
    void setTakeArrivals(std::function<void()> take) { m_takeArrivals = std::move(take); }

private:
    void buildControls();
    void buildListAndText();
    void buildEditButtons();
    void buildSendControls();
    void buildAskControls();
    void layOutControls();
    void connectControls();
    void showList();
    void showRow(std::size_t index);
    void select(std::optional<std::size_t> row);
    std::optional<std::size_t> current() const;
    std::vector<std::size_t> selectedRows() const;
    void showSelected();
    void hexEdited();
    void askOpen();
    void askSave(bool selectedOnly);
    // The bytes of the selected messages, or of all, in the list's order.
    std::vector<std::vector<std::uint8_t>> listToSend(bool selectedOnly) const;
    // Hands the selected messages, or all, to the MIDI side's sender: each goes out whole, in
    // order, paced as the user chose, with progress and Cancel beside them.
    void send(bool selectedOnly);
    // Shows how far the list came, and its end once it ended.
    void lookAtSending();
    // Asks the sender to stop between two messages; lookAtSending() shows where it stopped.
    void cancelSending();
    void endSending(const QString &said);
    void rememberPacing();
    // Tells the user, and says true, when a message of `messages` is longer than the
    // destination carries in one piece: then nothing is sent.
    bool refusedAsTooLong(const std::vector<std::span<const std::uint8_t>> &messages);
    void sendAndWait();
    void lookAtAnswer();
    // What the status line says of a message that arrived with only `kept` of its `length`
    // bytes: over the bound of a recorded message, or with a piece missing.
    static QString cutMessageText(std::size_t kept, std::size_t length);
    // While recording or waiting for an answer, System Exclusive messages come whole.
    void askWholeMessages();

    velbrin::MidiOutPort &m_port;
    velbrin::MidiFace &m_face;
    velbrin::MessageList m_list;
    bool m_showing = false; // the hex text is being filled from the list, not typed

    QTreeWidget *m_rows = nullptr;
    QPlainTextEdit *m_hex = nullptr;
    QLabel *m_fault = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_moveUp = nullptr;
    QPushButton *m_moveDown = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_saveAll = nullptr;
    QPushButton *m_saveSelected = nullptr;
    QPushButton *m_sendSelected = nullptr;
    QPushButton *m_sendAll = nullptr;
    QCheckBox *m_record = nullptr;
    QCheckBox *m_cablePace = nullptr;
    QSpinBox *m_pause = nullptr;
    QLabel *m_pauseLabel = nullptr;
    QPushButton *m_sendAndWait = nullptr;
    QSpinBox *m_quietPause = nullptr;
    QLabel *m_quietLabel = nullptr;
    // The answer being waited for, and the timer that looks whether it is over.
    std::optional<velbrin::AnswerWait> m_answer;
    QTimer *m_answerTimer = nullptr;
    std::function<void()> m_takeArrivals;

    // A list is going out, and the timer that looks how it stands.
    bool m_sending = false;
    QTimer *m_sendTimer = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cablePaceChosen = false;
};
