#include "platform/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>
#include <system_error>
#include <vector>

#include "platform/FolderListings.hpp"
#include "platform/Log.hpp"

namespace kh {
namespace fs = std::filesystem;

namespace {

int systemOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string errnoText(std::string_view what, const fs::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

FileType typeFromStatus(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::regular:
      return FileType::regular;
    case fs::file_type::directory:
      return FileType::directory;
    case fs::file_type::symlink:
      return FileType::symlink;
    default:
      return FileType::other;
  }
}

// A name for the temporary file unique within this process and, with the
// process id, among processes writing the same folder.
std::string temporaryName(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

}  // namespace

FileCalls FileCalls::system() {
  return FileCalls{systemOpen, ::write, ::fsync, ::close, ::rename, ::unlink};
}

namespace {
// Reads what is left of an open file, closing it.
std::optional<Bytes> readAndClose(int fd, const fs::path& path, std::string* error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    ::close(fd);
    setError(error, S_ISDIR(st.st_mode) || err == 0 ? "Not a file: " + path.string()
                                                    : errnoText("Can't read", path, err));
    return std::nullopt;
  }
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      setError(error, errnoText("Can't read", path, err));
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}
}  // namespace

std::optional<Bytes> readFile(const fs::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    setError(error, errnoText("Can't open", path, errno));
    return std::nullopt;
  }
  return readAndClose(fd, path, error);
}

std::optional<std::string> readTextFile(const fs::path& path, std::string* error) {
  auto bytes = readFile(path, error);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
  return writeFileAtomically(path, bytes, FileCalls::system(), error);
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string* error) {
  return writeFileAtomically(path,
                             std::span<const std::uint8_t>(
                                 reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                             FileCalls::system(), error);
}

namespace {

// Symbolic links followed at most, as the kernel does for a path.
constexpr int kMaxLinkHops = 40;

// The file a write of `path` replaces: the path itself or, through symbolic
// links, the file they lead to (which need not exist yet).
std::optional<fs::path> fileBehindLinks(const fs::path& path, std::string* error) {
  fs::path current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::error_code ec;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) {
      setError(error, "Can't read the link " + current.string() + ": " + ec.message());
      return std::nullopt;
    }
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  setError(error, "Too many symbolic links: " + path.string());
  return std::nullopt;
}

// Temporaries of this file left by writers that no longer run (a crash, a
// power cut between creating and renaming) go at its next write. A
// temporary of a process still running (another instance writing it now) stays.
void removeStaleTemporaries(const fs::path& target, const FileCalls& calls) {
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // ".<name>.tmp-<pid>-<n>"
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9) continue;
    if (rest.find_first_not_of("0123456789") != dash ||
        rest.find_first_not_of("0123456789", dash + 1) != std::string::npos) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    if (pid == ::getpid()) continue;                      // ours: another thread's write
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // that writer still runs
    std::error_code typeError;
    if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
    stale.push_back(it->path());
  }
  for (const fs::path& file : stale) calls.unlink(file.c_str());
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                         const FileCalls& calls, std::string* error) {
  return writeFileAtomicallyInPieces(
      path, [bytes](const auto& write) { return write(bytes); }, calls, error);
}

bool writeFileAtomicallyInPieces(const fs::path& path, const FileProducer& produce,
                                 std::string* error) {
  return writeFileAtomicallyInPieces(path, produce, FileCalls::system(), error);
}

bool writeFileAtomicallyInPieces(const fs::path& linkOrPath, const FileProducer& produce,
                                 const FileCalls& calls, std::string* error) {
  if (linkOrPath.filename().empty()) {
    setError(error, "No file name in " + linkOrPath.string());
    return false;
  }
  // Through a link the file it leads to is written, and the link stays.
  const std::optional<fs::path> target = fileBehindLinks(linkOrPath, error);
  if (!target) return false;
  const fs::path& path = *target;
  removeStaleTemporaries(path, calls);
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      setError(error, "Not a file: " + path.string());
      return false;
    }
    mode = st.st_mode & 07777;
  }
  const fs::path temporary = path.parent_path() / temporaryName(path);
  const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    setError(error, errnoText("Can't create", temporary, errno));
    return false;
  }
  auto abandon = [&](std::string_view what, int err, bool open) {
    if (open) calls.close(fd);
    calls.unlink(temporary.c_str());
    setError(error, errnoText(what, path, err));
    return false;
  };
  int writeError = 0;
  auto write = [&](std::span<const std::uint8_t> piece) {
    std::size_t written = 0;
    while (written < piece.size()) {
      const ssize_t n = calls.write(fd, piece.data() + written, piece.size() - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        writeError = errno;
        return false;
      }
      if (n == 0) {
        writeError = ENOSPC;
        return false;
      }
      written += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (!produce(write)) {
    if (writeError != 0) return abandon("Can't write", writeError, true);
    calls.close(fd);
    calls.unlink(temporary.c_str());
    setError(error, "The contents of " + path.string() + " could not be made");
    return false;
  }
  // An existing file's mode was asked for at creation, but the umask may
  // have taken bits off it; set it exactly.
  if (st.st_mode != 0) ::fchmod(fd, mode);
  if (calls.fsync(fd) != 0) return abandon("Can't flush", errno, true);
  if (calls.close(fd) != 0) return abandon("Can't close", errno, false);
  if (calls.rename(temporary.c_str(), path.c_str()) != 0) {
    return abandon("Can't replace", errno, false);
  }
  // Make the rename itself durable; a failure here leaves the new file in place.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

namespace {

// Whether a folder's entry is a better match for a name without regard to
// case than the best so far: of several spellings the first in byte order
// wins, so the answer doesn't hang on the order of a listing.
bool betterMatch(const std::string& candidate, std::string_view name,
                 const std::optional<std::string>& best) {
  return equalsIgnoringCase(candidate, name) && (!best || candidate < *best);
}

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// What the look-up without regard to case asks of the file system, straight.
struct AskTheDisk {
  bool rootIsFolder(const std::string& root) {
    std::error_code ec;
    return fs::is_directory(root, ec);
  }
  std::optional<FileType> typeIn(const std::string& folder, std::string_view name) {
    return fileTypeOf(joined(folder, name));
  }
  std::optional<std::pair<std::string, FileType>> matchIgnoringCase(const std::string& folder,
                                                                     std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return std::nullopt;
      std::string candidate = it->path().filename().string();
      if (betterMatch(candidate, name, best)) best = std::move(candidate);
    }
    if (!best) return std::nullopt;
    const auto type = typeIn(folder, *best);
    if (!type) return std::nullopt;
    return std::pair{std::move(*best), *type};
  }
};

// The same through the folders' listings.
struct AskTheListings {
  FolderListings& listings;
  bool rootIsFolder(const std::string& root) { return listings.isFolder(root); }
  std::optional<FileType> typeIn(const std::string& folder, std::string_view name) {
    const FolderListings::Entries* entries = listings.entriesOf(folder);
    if (entries == nullptr) return fileTypeOf(joined(folder, name));
    const auto entry = entries->find(name);
    if (entry == entries->end()) return std::nullopt;
    return entry->second;
  }
  std::optional<std::pair<std::string, FileType>> matchIgnoringCase(const std::string& folder,
                                                                     std::string_view name) {
    const FolderListings::Entries* entries = listings.entriesOf(folder);
    if (entries == nullptr) return std::nullopt;
    std::optional<std::string> best;
    FileType type = FileType::other;
    for (const auto& [candidate, candidateType] : *entries)
      if (betterMatch(candidate, name, best)) {
        best = candidate;
        type = candidateType;
      }
    if (!best) return std::nullopt;
    return std::pair{std::move(*best), type};
  }
};

// On text rather than std::filesystem::path, whose every join and
// comparison splits the path again: a pass over thousands of chart folders
// spent most of its time there. Each name on the way is looked up once in
// its folder, which also says whether it is a folder to go on into.
template <class Ask>
std::optional<fs::path> findIgnoringCase(const std::string& root, std::string_view relative,
                                         Ask&& ask) {
  if (!relative.empty() && relative.front() == '/') return std::nullopt;
  std::string current = root;
  bool atRoot = true;
  FileType type = FileType::other;  // of current, below the root
  for (std::size_t at = 0; at <= relative.size();) {
    std::size_t end = relative.find('/', at);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view name = relative.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;  // a trailing or doubled separator
    if (name == "." || name == "..") return std::nullopt;
    // A folder on the way must be a real folder: links are not followed
    // (the root itself may be reached through one).
    const bool isFolder = atRoot ? ask.rootIsFolder(current) : type == FileType::directory;
    if (!isFolder) return std::nullopt;
    atRoot = false;
    // The exact spelling first: it is also the only lookup that needs no listing.
    if (const auto exact = ask.typeIn(current, name)) {
      current = joined(current, name);
      type = *exact;
      continue;
    }
    auto match = ask.matchIgnoringCase(current, name);
    if (!match) return std::nullopt;
    current = joined(current, match->first);
    type = match->second;
  }
  return fs::path(std::move(current));
}

}  // namespace

std::optional<fs::path> findPathIgnoringCase(const fs::path& root, const fs::path& relative) {
  return findIgnoringCase(root.native(), relative.native(), AskTheDisk{});
}

std::optional<fs::path> findPathIgnoringCase(const fs::path& root, std::string_view relative,
                                             FolderListings& listings) {
  return findIgnoringCase(root.native(), relative, AskTheListings{listings});
}

namespace {
bool walkFolder(const fs::path& root, const fs::path& relative, int depth,
                const std::function<bool(const WalkEntry&)>& visit, bool& complete) {
  std::error_code ec;
  std::vector<fs::path> names;
  fs::directory_iterator it(root / relative, ec);
  if (ec) {
    complete = false;
    return true;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      complete = false;
      break;
    }
    names.push_back(it->path().filename());
  }
  std::sort(names.begin(), names.end());
  for (const fs::path& name : names) {
    WalkEntry entry;
    entry.relative = relative / name;
    entry.path = root / entry.relative;
    entry.type = typeFromStatus(fs::symlink_status(entry.path, ec));
    if (ec) entry.type = FileType::other;
    entry.depth = depth;
    if (!visit(entry)) return false;
    if (entry.type == FileType::directory) {
      if (!walkFolder(root, entry.relative, depth + 1, visit, complete)) return false;
    }
  }
  return true;
}
}  // namespace

bool walkFiles(const fs::path& root, const std::function<bool(const WalkEntry&)>& visit) {
  std::error_code ec;
  if (fs::symlink_status(root, ec).type() != fs::file_type::directory) return false;
  bool complete = true;
  if (!walkFolder(root, fs::path(), 1, visit, complete)) return false;
  return complete;
}

std::optional<FileType> fileTypeOf(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
  return typeFromStatus(status);
}

std::optional<unsigned> filePermissions(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<unsigned>(st.st_mode & 07777);
}

bool setFilePermissions(const fs::path& path, unsigned mode) {
  struct stat st {};
  // chmod follows links; a link's own mode means nothing on Linux.
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return ::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

bool copyFile(const fs::path& from, const fs::path& to, std::string* error) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    setError(error, errnoText("Can't open", from, errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) st.st_mode = 0644;
  // The source is read whole: the files copied (charts, databases) are small
  // enough, and the write stays atomic through the one writer.
  auto bytes = readAndClose(fd, from, error);
  if (!bytes) return false;
  if (!writeFileAtomically(to, *bytes, error)) return false;
  if (::chmod(to.c_str(), st.st_mode & 07777) != 0) {
    setError(error, errnoText("Can't set the mode of", to, errno));
    return false;
  }
  return true;
}

fs::path unusedPathBeside(const fs::path& file, std::string_view suffix) {
  fs::path aside = file;
  aside += std::string(suffix);
  for (int n = 2; fileTypeOf(aside); ++n) {
    aside = file;
    aside += std::string(suffix) + "-" + std::to_string(n);
  }
  return aside;
}

bool moveItem(const fs::path& from, const fs::path& to, std::string* error) {
  if (!fileTypeOf(from)) {
    setError(error, "There is nothing at " + from.string() + " to move.");
    return false;
  }
  if (fileTypeOf(to)) {
    setError(error, "Something named " + to.filename().string() + " is already in " +
                        to.parent_path().string() + ".");
    return false;
  }
  const fs::path source = fs::absolute(from).lexically_normal();
  const fs::path target = fs::absolute(to).lexically_normal();
  const auto [end, _] = std::mismatch(source.begin(), source.end(), target.begin(), target.end());
  if (end == source.end()) {
    setError(error, "A folder can't be moved into itself (" + to.string() + ").");
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) {
    setError(error, errnoText("Can't move", from, errno) + " to " + to.string());
    return false;
  }
  // Another file system: copy, then remove the original.
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(to, ignored);
    setError(error, "Can't copy " + from.string() + " to " + to.string() + ": " + ec.message());
    return false;
  }
  fs::remove_all(from, ec);
  if (ec)
    log("Moved " + from.string() + " to " + to.string() +
        " but could not remove the original: " + ec.message());
  return true;
}

bool makeFolders(const fs::path& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (fs::is_directory(path)) return true;
  setError(error, "Can't create the folder " + path.string() + ": " +
                      (ec ? ec.message() : std::string("a file is in the way")));
  return false;
}

}  // namespace kh
