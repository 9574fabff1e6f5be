// PreferencesHooks.hpp: what the shell needs of the preferences controller
// (vessels, serial-port assignments, folders), which a later part of the
// program builds. The default stands in until then: the preferences are never
// shown, so there are no edited vessels to save.
#pragma once

#include "shell/ZQSleeping.hpp"

namespace kh {

class PreferencesHooks {
 public:
  virtual ~PreferencesHooks() = default;
  /// Whether the preferences window has been shown in this run (only then
  /// can the vessels have been edited).
  virtual bool shownInThisRun() const = 0;
  /// Reads Vessels.plist and the current vessel.
  virtual void readVessels() = 0;
  /// Writes Vessels.plist and the current vessel; the files that failed.
  virtual SaveReport saveVessels() = 0;
};

class DefaultPreferencesHooks final : public PreferencesHooks {
 public:
  bool shownInThisRun() const override { return false; }
  void readVessels() override {}
  SaveReport saveVessels() override { return {}; }
};

}  // namespace kh
