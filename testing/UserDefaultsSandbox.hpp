// UserDefaultsSandbox.hpp: keeps a test program's user defaults out of the
// user's home. Call it at static initialisation of a test file, before
// anything reads kh::UserDefaults::standard():
//   const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);
// The standard defaults then live in a fresh temporary folder for the run.
#pragma once

namespace kh {

/// Points XDG_CONFIG_HOME at a new temporary folder, once per process.
void useTemporaryUserDefaults();

}  // namespace kh
