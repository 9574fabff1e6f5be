// ValueTransformer.hpp: value converters registered by name, as window
// layouts and controllers fetch them ("ZQARCSDateTransformer"). A converter
// turns a Value into another Value, and back when it allows that.
//
// Images: a converter whose result is an image gives a Value string holding
// the image's resource name ("MedGreenTick"); the Qt side loads the picture
// from the resources (platform/Resources.hpp) when it shows it. A library
// whose images live in its own resources gives the image itself, as the
// bytes of its PNG (Portolan's ZQHCRFStatusImageVT). Dates are
// Value dates (kh::Date, a moment; the zone it is shown in belongs to the
// formatter).
//
// Example:
//   kh::ValueTransformer::setValueTransformerForName(
//       std::make_shared<ZQARCSDateTransformer>(), "ZQARCSDateTransformer");
//   if (auto vt = kh::ValueTransformer::valueTransformerForName("ZQARCSDateTransformer"))
//     kh::Value date = vt->transformedValue(kh::Value("20090305"));
//
// The registry is process-wide and guarded by a mutex; converters themselves
// are called on the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.hpp"

namespace kh {

class ValueTransformer {
 public:
  /// What transformedValue gives, for bindings that need to know.
  enum class ValueClass { any, string, number, date, image, colour, data, array, dictionary };

  virtual ~ValueTransformer();

  virtual kh::Value transformedValue(const kh::Value& value) const = 0;
  virtual ValueClass transformedValueClass() const { return ValueClass::any; }
  virtual bool allowsReverseTransformation() const { return false; }
  /// Only meaningful when allowsReverseTransformation(); the default gives null.
  virtual kh::Value reverseTransformedValue(const kh::Value& value) const;

  /// Registers the converter under the name, replacing any before it; a null
  /// converter removes the name.
  static void setValueTransformerForName(std::shared_ptr<ValueTransformer> transformer,
                                         std::string_view name);
  /// The converter registered under the name, or null.
  static std::shared_ptr<ValueTransformer> valueTransformerForName(std::string_view name);
  /// The registered names, sorted.
  static std::vector<std::string> valueTransformerNames();
};

}  // namespace kh
