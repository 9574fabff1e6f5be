/*
 * Converts in both directions by switching on the type each side stores. Colours are treated
 * apart, since a colour travels inside a Value: valueFromVariant passes a QColor on to
 * valueFromQColor, and variantFromValue tries qColorFromValue first.
 */
#include "platform/qt/QtValues.hpp"

#include <QString>
#include <cmath>

#include "platform/Color.hpp"

namespace kh {

namespace {
constexpr double kComponentSteps = 10000.0;  // four decimals
// Rounding hides the step error of a 16-bit channel: 0.50000763 times 10000 is 5000.0763, which
// rounds to 5000 and gives 0.5.
double component(float c) {
  return std::round(static_cast<double>(c) * kComponentSteps) / kComponentSteps;
}
}  // namespace

Value valueFromVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return Value(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return Value(v.toDouble());
    case QMetaType::QString:
      return Value(v.toString().toStdString());
    case QMetaType::QColor:
      return valueFromQColor(v.value<QColor>());
    default:
      return Value();
  }
}

QVariant variantFromValue(const Value& v) {
  // Must come before the switch, which has no case for colours and would judge one by its
  // underlying type.
  if (auto colour = qColorFromValue(v)) return *colour;
  switch (v.type()) {
    case Value::Type::boolean:
      return QVariant(v.boolValue());
    case Value::Type::integer:
      return QVariant(static_cast<qlonglong>(v.integerValue()));
    case Value::Type::real:
      return QVariant(v.doubleValue());
    case Value::Type::string:
      return QVariant(QString::fromStdString(*v.string()));
    default:
      return {};
  }
}

std::optional<QColor> qColorFromValue(const Value& value) {
  auto colour = colorFromValue(value);
  if (!colour) return std::nullopt;
  return QColor::fromRgbF(static_cast<float>(colour->red), static_cast<float>(colour->green),
                          static_cast<float>(colour->blue), static_cast<float>(colour->alpha));
}

Value valueFromQColor(const QColor& colour) {
  float r = 0, g = 0, b = 0, a = 1;
  // getRgbF also converts a colour held in another model, such as HSV, so the components are red,
  // green and blue whatever the colour was built from.
  colour.getRgbF(&r, &g, &b, &a);
  return colorAsValue(Color::rgb(component(r), component(g), component(b), component(a)));
}

}  // namespace kh
