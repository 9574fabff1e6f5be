// RunCommand.hpp: runs an outside checker (a schema validator, a third-party
// NMEA parser) from a test and collects what it prints.
#pragma once

#include <string>

namespace kh::testing {

/// Runs the shell command with standard error joined to standard output;
/// returns its exit status (-1 when it couldn't be started) and its output.
int runCommand(const std::string& command, std::string* output);

}  // namespace kh::testing
