// EventModifiers.hpp: the modifier keys of a mouse or key event as the
// chart's handlers read them: Shift, Option and Command, with the original
// platform's mask values. On Linux, Option is the Alt key and Command the Ctrl
// key; the original's Control key has no counterpart and is never reported
// (platform/qt/QtEventMapping.hpp is the one place that maps Qt's keys).
//
// Example:
//   const kh::ModifierFlags flags = kh::qt::modifierFlags(event->modifiers());
//   if (flags == kh::kShiftKeyMask) startReadOut();         // Shift alone
//   if (flags & kh::kCommandKeyMask) handleCommandClick();  // Command, with anything
#pragma once

namespace kh {

using ModifierFlags = unsigned;
inline constexpr ModifierFlags kNoModifiers = 0;
inline constexpr ModifierFlags kShiftKeyMask = 1u << 17;
inline constexpr ModifierFlags kAlternateKeyMask = 1u << 19;  // Option
inline constexpr ModifierFlags kCommandKeyMask = 1u << 20;
/// The three keys the chart reads; everything else in a flags word is dropped.
inline constexpr ModifierFlags kChartModifierMask =
    kShiftKeyMask | kAlternateKeyMask | kCommandKeyMask;

/// The flags with only Shift, Option and Command kept.
constexpr ModifierFlags chartModifiers(ModifierFlags flags) {
  return flags & kChartModifierMask;
}

}  // namespace kh
