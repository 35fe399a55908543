/*
 * Writes rows that are already worded as a lined-up table or as comma-separated values, both under
 * the same header. The table needs two passes, one to find the widest text of each column and one
 * to write; the comma-separated form needs only one.
 */
#include "monitor_core/row_export.h"

#include <algorithm>

namespace velbrin {
namespace {

RowTexts header()
{
    RowTexts titles;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        // The cast relies on Column counting up from 0 without gaps, with kColumnCount values.
        titles[i] = std::string(columnTitle(static_cast<Column>(i)));
    }
    return titles;
}

// How many characters `text` shows: UTF-8 continuation bytes do not count.
std::size_t shownWidth(const std::string &text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // "Δ" is two bytes, the second of them a continuation byte, so it counts as one character
        // and the columns after it stay in line.
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

void appendTextRow(std::string &out, const RowTexts &row, const std::vector<std::size_t> &widths)
{
    std::string line;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        line += row[i];
        if (i + 1 < kColumnCount) {
            // No text may be wider than its width, or this unsigned subtraction wraps round. In a
            // column 7 wide, a text of 4 gets 5 blanks.
            line.append(widths[i] - shownWidth(row[i]) + 2, ' ');
        }
    }
    // Empty columns at the end would leave blanks behind. A line of nothing but blanks becomes
    // empty, as npos + 1 is 0.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
}

void appendCsvField(std::string &out, const std::string &field)
{
    // A field such as 5" is written as "5"""; one without special characters goes out as it is.
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void appendCsvRow(std::string &out, const RowTexts &row)
{
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        if (i != 0) {
            out += ',';
        }
        appendCsvField(out, row[i]);
    }
    out += "\r\n";
}

} // namespace

std::string exportText(const std::vector<RowTexts> &rows)
{
    const RowTexts titles = header();
    std::vector<std::size_t> widths(kColumnCount);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        // Starting from the title keeps a column wide enough for its header even when there are no
        // rows.
        widths[i] = shownWidth(titles[i]);
        for (const RowTexts &row : rows) {
            widths[i] = std::max(widths[i], shownWidth(row[i]));
        }
    }
    std::string out;
    appendTextRow(out, titles, widths);
    for (const RowTexts &row : rows) {
        appendTextRow(out, row, widths);
    }
    return out;
}

std::string exportCsv(const std::vector<RowTexts> &rows)
{
    std::string out;
    appendCsvRow(out, header());
    for (const RowTexts &row : rows) {
        appendCsvRow(out, row);
    }
    return out;
}

} // namespace velbrin
