// Codable.hpp: what an object of ours implements to be written into a keyed
// archive (platform/KeyedArchiver.hpp). Reading it back is the work of the
// factory registered under its class name (platform/ArchiveClassRegistry.hpp).
#pragma once

#include <string>
#include <vector>

namespace kh {

class KeyedArchiver;

/// Implemented by every object that is archived. The class that derives from
/// kh::Object also derives from Codable.
class Codable {
 public:
  virtual ~Codable() = default;
  /// The name stored as `$classname` ("ZQARCSChart").
  virtual std::string archiveClassName() const = 0;
  /// The class and its superclasses, most derived first, as stored in
  /// `$classes`. By default the class name followed by "NSObject".
  virtual std::vector<std::string> archiveClassHierarchy() const;
  /// Writes the object's keys (the original's encodeWithCoder:).
  virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

}  // namespace kh
