// ZQCompassDeviation.hpp: one row of a vessel's deviation table: the correct
// (magnetic) heading and what the steering compass shows on it, in degrees.
// Either reading may be missing while the user fills the row in.
#pragma once

#include <memory>
#include <optional>

#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQCompassDeviation : public kh::Object, public kh::Codable {
 public:
  ZQCompassDeviation() = default;
  ZQCompassDeviation(std::optional<double> correct, std::optional<double> compass)
      : correctReading_(correct), compassReading_(compass) {}
  std::string className() const override { return "ZQCompassDeviation"; }

  const std::optional<double>& correctReading() const { return correctReading_; }
  void setCorrectReading(std::optional<double> value);
  const std::optional<double>& compassReading() const { return compassReading_; }
  void setCompassReading(std::optional<double> value);
  bool hasBothReadings() const {
    return correctReading_.has_value() && compassReading_.has_value();
  }

  /// The two readings as numbers, or null when missing. Setting takes a
  /// number or null (clears the reading) and tells observers.
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  std::string archiveClassName() const override { return "ZQCompassDeviation"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);

 private:
  std::optional<double> correctReading_;
  std::optional<double> compassReading_;
};
