// ZQDiamondStream.hpp: one hourly entry of a tidal diamond's table: the
// direction the stream runs towards (degrees true) and its rates at springs
// and at neaps (knots).
//
// Keyed-archive form (class ZQDiamondStream): "direction", "springsRate",
// "neapsRate", doubles.
#pragma once

#include <memory>

#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"

class ZQDiamondStream : public kh::Object, public kh::Codable {
 public:
  ZQDiamondStream() = default;
  ZQDiamondStream(double direction, double springsRate, double neapsRate)
      : direction_(direction), springsRate_(springsRate), neapsRate_(neapsRate) {}
  std::string className() const override { return "ZQDiamondStream"; }

  double direction() const { return direction_; }
  void setDirection(double value);
  double springsRate() const { return springsRate_; }
  void setSpringsRate(double value);
  double neapsRate() const { return neapsRate_; }
  void setNeapsRate(double value);

  /// The three fields by key, as numbers; setting tells observers.
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  std::string archiveClassName() const override { return "ZQDiamondStream"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);

 private:
  double direction_ = 0.0;
  double springsRate_ = 0.0;
  double neapsRate_ = 0.0;
};
