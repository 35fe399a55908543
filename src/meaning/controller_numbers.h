#pragma once

namespace velbrin {

// The controllers whose meaning depends on the ones around them.

// The controllers of the 14-bit pairs: MSB 0..31, each with its LSB 32 above.
inline constexpr int kFirstLsbController = 32;
inline constexpr int kLastLsbController = 63;

// Bank Select, one such pair, which takes effect at the next Program Change.
inline constexpr int kBankSelectMsb = 0;
inline constexpr int kBankSelectLsb = 32;

// The parameter-number controllers and the data entry they steer.
inline constexpr int kDataEntryMsb = 6;
inline constexpr int kDataEntryLsb = 38;
inline constexpr int kDataIncrement = 96;
inline constexpr int kDataDecrement = 97;
inline constexpr int kNrpnLsb = 98;
inline constexpr int kNrpnMsb = 99;
inline constexpr int kRpnLsb = 100;
inline constexpr int kRpnMsb = 101;

// The parameter number, MSB and LSB alike, that says none is selected.
inline constexpr int kNullParameter = 127;

// The first channel mode controller (120..127).
inline constexpr int kFirstChannelMode = 120;

} // namespace velbrin
