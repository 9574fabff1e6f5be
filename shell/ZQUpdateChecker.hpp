// ZQUpdateChecker.hpp: tells the user when a version of the program other
// than the running one is published. The version list is a small property
// list (a dictionary with `productVersion` and `productPageURL`) at the
// address in the last line of the bundle's MacPAD.url; the bundle identifier
// and ".plist" are appended when that line ends in "/" or "=".
//
// At launch (awakeFromNib) the user is asked once whether to check
// (`checkForUpdatesAtStartup`); when allowed, a check runs if the last one
// (`lastUpdateCheckDate`, seconds since the 2001 reference date) is more
// than ten days old. At launch only another version is told; the menu's
// checkForUpdates tells every outcome, failures included. The time is
// recorded whenever an outcome is told.
//
// Versions are compared by the project's scheme: numeric parts ("0.1.0"),
// a missing part counting 0, and a "-" suffix marking a pre-release; so
// "0.1" is the running 0.1.0, while any other version, an older one too, is
// offered. A version that isn't of that form must match exactly.
//
// The fetch (ZQVersionListFetcher over Qt's network access, asynchronous on
// the main thread) takes https only (http for a loopback host, which tests
// use), follows no redirect to a less safe address, and fails for a reply
// over 64 KiB or slower than the time-out. Destroying the checker (quitting)
// ends its checks without a word.
//
// Example:
//   ZQUpdateChecker checker(std::make_unique<ZQVersionListFetcher>());
//   checker.awakeFromNib();        // the launch question and check
//   checker.checkForUpdates();     // Help > Check for Updates...
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AlertPresenter.hpp"
#include "platform/Date.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/Value.hpp"

class ZQUpdateChecker {
 public:
  /// Fetches the version list. Main thread only.
  class Fetcher {
   public:
    virtual ~Fetcher() = default;
    /// Starts a fetch of the address; `done` is called once, later, on the
    /// main thread, with the bytes or nullopt on any failure (logged).
    virtual void fetch(const std::string& address,
                       std::function<void(std::optional<kh::Bytes>)> done) = 0;
    /// Ends every fetch under way; their `done` is never called.
    virtual void abortAll() = 0;
  };

  /// Where the checker reaches the rest of the program; tests replace each.
  struct Environment {
    kh::UserDefaults* defaults = nullptr;                        // null: the standard defaults
    kh::AlertPresenter* alerts = nullptr;                        // null: the default presenter
    std::function<kh::Date()> now = {};                          // empty: the system clock
    std::function<bool(const std::string&)> openInBrowser = {};  // empty: Qt's desktop services
  };

  explicit ZQUpdateChecker(std::unique_ptr<Fetcher> fetcher);
  ZQUpdateChecker(std::unique_ptr<Fetcher> fetcher, Environment environment);
  ~ZQUpdateChecker();
  ZQUpdateChecker(const ZQUpdateChecker&) = delete;
  ZQUpdateChecker& operator=(const ZQUpdateChecker&) = delete;

  /// The launch: the question when never answered, then a check when allowed
  /// and the last one is over ten days old.
  void awakeFromNib();
  /// The menu command: a check whose every outcome is told.
  void checkForUpdates();
  /// Ends the checks under way silently (at quit; the destructor does it too).
  void abortChecks();

  /// The address of the version list from the MacPAD.url resource, nullopt
  /// when it is missing, unreadable or empty.
  static std::optional<std::string> latestVersionsAddress();
  /// The address in the resource's text: its last non-empty line, trimmed,
  /// with "<identifier>.plist" appended when it ends in "/" or "=".
  static std::optional<std::string> addressFromText(std::string_view text,
                                                    std::string_view identifier);
  /// The version list's dictionary from the fetched bytes: nullopt unless a
  /// property-list dictionary with a short printable string `productVersion`.
  static std::optional<kh::Dictionary> versionListFromBytes(const kh::Bytes& bytes);
  /// Equal by the project's version scheme (see above).
  static bool versionsEqual(std::string_view published, std::string_view running);

  /// Records the time and tells the user the outcome in the record: empty
  /// for "up to date", `productVersion` and `productPageURL` for another
  /// version, `isError` true for a failure.
  void notifyAboutUpdateToNewVersion(const kh::Dictionary& record);

  /// Seconds without a check before the launch checks again (ten days).
  static constexpr double kCheckIntervalSeconds = 864000.0;
  static constexpr std::string_view kStringTable = "ZQUpdateChecker";

 private:
  void checkForUpdatesAndNotify(bool askedByUser);
  void versionListArrived(const std::optional<kh::Bytes>& bytes, bool askedByUser);
  kh::UserDefaults& defaults() const;
  kh::AlertPresenter& alerts() const;

  std::unique_ptr<Fetcher> fetcher_;
  Environment environment_;
};
