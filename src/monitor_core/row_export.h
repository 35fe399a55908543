#pragma once

#include "monitor_core/row_columns.h"

#include <array>
#include <string>
#include <vector>

namespace velbrin {

using RowTexts = std::array<std::string, kColumnCount>;

// The header and `rows` as plain text: the columns lined up, two blanks apart, one row a line.
std::string exportText(const std::vector<RowTexts> &rows);

// The header and `rows` as comma-separated values (RFC 4180): a field with a comma, a quote or
// a line end in quotes, its quotes doubled; lines end in CR LF.
std::string exportCsv(const std::vector<RowTexts> &rows);

} // namespace velbrin
