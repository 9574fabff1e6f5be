// QtValues.hpp: kh::Value to and from what Qt's widgets and models hold.
// Colours (kh::colorAsValue) become QColor and back, their components kept
// to four decimals (a QColor holds 16 bits a channel, so 0.5 comes back as
// 0.5 rather than 0.50000763).
#pragma once

#include <QColor>
#include <QVariant>
#include <optional>

#include "platform/Value.hpp"

namespace kh {

/// Booleans, integers, reals, texts and QColor; anything else gives null.
Value valueFromVariant(const QVariant& variant);
/// Booleans, integers, reals, texts and colours; anything else an invalid variant.
QVariant variantFromValue(const Value& value);

std::optional<QColor> qColorFromValue(const Value& value);
Value valueFromQColor(const QColor& colour);

}  // namespace kh
