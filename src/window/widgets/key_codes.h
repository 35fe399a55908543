#pragma once

// The codes the handlers receive for keys, typed characters and mouse buttons.
namespace KeyCodes {
inline constexpr int Delete = 46; // a key going down in a list
} // namespace KeyCodes

namespace CharCodes {
inline constexpr int LineFeed = 10; // Ctrl+Enter
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
} // namespace CharCodes

namespace MouseButtons {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
} // namespace MouseButtons
