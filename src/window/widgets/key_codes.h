#pragma once

// The codes the handlers receive for keys, typed characters and mouse buttons.
// A key going down in a list.
namespace KeyCodes {
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
} // namespace KeyCodes

// The keys held down with a key or a mouse button, added together.
namespace ShiftKeys {
inline constexpr int Shift = 1;
inline constexpr int Control = 2;
inline constexpr int Alt = 4;
} // namespace ShiftKeys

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
