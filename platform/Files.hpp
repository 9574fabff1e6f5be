// Files.hpp: the file operations the program needs, on POSIX and
// std::filesystem: whole-file reads, atomic writes, case-insensitive lookup
// (chart CDs and databases name folders in any case), a walk that never
// follows symbolic links, POSIX modes, copies and folder creation.
//
// An atomic write goes to a temporary file beside the target, is flushed with
// fsync and renamed over the target; on any failure the old file is intact and
// the temporary is removed. A write through a symbolic link writes the file
// the link leads to (the link stays a link). Temporaries that a crash left
// behind are removed at the next write of their file. The writer reaches the
// disk only through FileCalls, so a test can fail each call in turn.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Value.hpp"

namespace kh {

class FolderListings;

/// The atomic writer's only way to the disk.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);

  /// The real system calls.
  static FileCalls system();
};

/// The whole file; nullopt (reason in *error) when it can't be read.
std::optional<Bytes> readFile(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<std::string> readTextFile(const std::filesystem::path& path,
                                        std::string* error = nullptr);

/// Replaces the file's contents atomically. A new file gets mode 0644 (less
/// the umask); an existing file keeps its mode. The folder must exist. A path
/// that is a symbolic link (or a chain of them) writes the file it leads to,
/// beside it, created if need be; a loop of links fails. Temporaries of this
/// file left by processes that no longer run are removed first.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr);
/// The same through the given calls (tests).
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         const FileCalls& calls, std::string* error = nullptr);

/// Hands the file's contents to `write` piece by piece (so a large file is
/// never held whole); false from `write` means the disk refused a piece, and
/// the producer then returns false, as it does to give up for its own reasons.
using FileProducer =
    std::function<bool(const std::function<bool(std::span<const std::uint8_t>)>& write)>;
/// The atomic write of what the producer gives: when it gives up or a piece
/// can't be written, the old file is left as it was.
bool writeFileAtomicallyInPieces(const std::filesystem::path& path, const FileProducer& produce,
                                 std::string* error = nullptr);
bool writeFileAtomicallyInPieces(const std::filesystem::path& path, const FileProducer& produce,
                                 const FileCalls& calls, std::string* error = nullptr);

/// Finds `relative` under `root` matching each component without regard to
/// ASCII case. Where several entries match a component, the exact spelling
/// wins, then the first in sorted (byte) order. Components "." and ".." and
/// absolute paths are refused. Returns the real path (root joined with the
/// names as they are on disk), or nullopt. Symbolic links are not followed
/// on the way (the last component may be one).
std::optional<std::filesystem::path> findPathIgnoringCase(const std::filesystem::path& root,
                                                          const std::filesystem::path& relative);
/// The same from the folders' listings (FolderListings.hpp), each folder
/// listed once for many look-ups; `relative` is the text of the path
/// ("GB/012/1234"), so it is not split into a std::filesystem::path.
std::optional<std::filesystem::path> findPathIgnoringCase(const std::filesystem::path& root,
                                                          std::string_view relative,
                                                          FolderListings& listings);

enum class FileType { regular, directory, symlink, other };

struct WalkEntry {
  std::filesystem::path path;      // root joined with relative
  std::filesystem::path relative;  // from the root
  FileType type;
  int depth;  // 1 for the root's own entries
};

/// Visits every entry under the root (not the root itself), a folder before
/// its contents, entries of a folder in sorted order. Symbolic links are
/// reported as symlink and never followed. The visitor returns false to stop
/// the walk. Returns false when the root can't be read or a folder inside
/// can't be listed (the walk goes on past unreadable folders) or when stopped.
bool walkFiles(const std::filesystem::path& root,
               const std::function<bool(const WalkEntry&)>& visit);

/// The file's type without following a final symbolic link; nullopt if absent.
std::optional<FileType> fileTypeOf(const std::filesystem::path& path);

/// POSIX permission bits (07777) of the file, not following symbolic links.
std::optional<unsigned> filePermissions(const std::filesystem::path& path);
bool setFilePermissions(const std::filesystem::path& path, unsigned mode);

/// Copies a regular file (never through a symbolic link) to `to`, atomically
/// and with the source's permission bits. Replaces an existing `to`.
bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string* error = nullptr);

/// A path beside the file that nothing occupies yet: "<file><suffix>", else
/// "<file><suffix>-2", "-3", ... (where an unreadable file is kept aside).
std::filesystem::path unusedPathBeside(const std::filesystem::path& file, std::string_view suffix);

/// Moves a folder, a file or a link (the link itself) to `to`, which must not
/// exist yet and must not lie inside the source. Within one file system it is
/// a rename. Across file systems the tree is copied (links as links, never
/// followed; modes kept) and then the original removed; a copy that fails is
/// removed again and the original stays. False with the reason in *error.
bool moveItem(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string* error = nullptr);

/// Creates the folder and its missing parents (mode 0755 less the umask).
/// True when the folder exists afterwards.
bool makeFolders(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace kh
