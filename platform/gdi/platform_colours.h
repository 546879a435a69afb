// Platform-internal: the entries of the system colour table for this platform's own parts that
// have no standard colour index (the scroll bars' arrows and thumb, the trackbar's channel, the
// pop-up menus' frame, the task bar, the command bar's buttons, the tap-and-hold dots).
// GetSysColor and GetSysColorBrush read them like the standard entries, so the whole look comes
// from one palette.
#pragma once

namespace plat::gdi {

inline constexpr int kColourScrollArrowFace = 32;
inline constexpr int kColourScrollArrow = 33;
inline constexpr int kColourScrollThumb = 34;
inline constexpr int kColourScrollEdge = 35;
inline constexpr int kColourGreyedGlyph = 36;  // a disabled arrow, a greyed toolbar image
inline constexpr int kColourTrackbarChannel = 37;
inline constexpr int kColourMenuFrame = 38;
inline constexpr int kColourMenuGreyText = 39;
inline constexpr int kColourMenuSeparator = 40;
inline constexpr int kColourTaskBar = 41;
inline constexpr int kColourTaskBarMark = 42;
inline constexpr int kColourBarButtonChecked = 43;
inline constexpr int kColourBarButtonPressed = 44;
inline constexpr int kColourBarButtonEdge = 45;
inline constexpr int kColourHoldDots = 46;

}  // namespace plat::gdi
