// ZQTide.hpp: one high or low water of a reference port's tide table: its
// height, the time as the user typed it (hours x 100 + minutes, 1345 for
// 13:45) and the moment that the port's generateTideTable makes of it.
//
// Keyed-archive form (class ZQTide): "height" float, "inputTime" integer,
// "dateAndTime" date (a calendar date of older files reads as its moment).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Codable.hpp"
#include "platform/Date.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"

class ZQTide : public kh::Object, public kh::Codable {
 public:
  ZQTide() = default;
  ZQTide(float height, int inputTime) : height_(height), inputTime_(inputTime) {}
  std::string className() const override { return "ZQTide"; }

  float height() const { return height_; }
  void setHeight(float value);
  int inputTime() const { return inputTime_; }
  void setInputTime(int value);
  const std::optional<kh::Date>& dateAndTime() const { return dateAndTime_; }
  void setDateAndTime(std::optional<kh::Date> value);

  /// Rises whenever any tide's dateAndTime changes: the reference ports key
  /// their search caches on it. Main thread only.
  static std::uint64_t datesRevision_();

  /// "height", "inputTime" (numbers) and "dateAndTime" (a date or null);
  /// setting tells observers.
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  std::string archiveClassName() const override { return "ZQTide"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);

 private:
  float height_ = 0.0f;
  int inputTime_ = 0;
  std::optional<kh::Date> dateAndTime_;
};
