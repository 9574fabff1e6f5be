// RunCommand.hpp: runs an outside checker (a schema validator, a third-party
// NMEA parser) from a test and collects what it prints, and names the
// files handed to it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kh::testing {

/// Runs the shell command with standard error joined to standard output;
/// returns its exit status (-1 when it couldn't be started) and its output.
int runCommand(const std::string& command, std::string* output);

/// A path in the temporary folder that no other test process uses (tests run
/// in parallel): keelhaven-<process>-<n>-<name>.
std::filesystem::path uniqueTemporaryPath(std::string_view name);

}  // namespace kh::testing
