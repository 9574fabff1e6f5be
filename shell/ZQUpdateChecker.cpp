/*
 * Finds out whether another version is published and tells the user. A check runs from the address
 * resource through the fetcher to versionListArrived, which turns the bytes into a dictionary and
 * decides whether the outcome is to be told; the alerts and the recording of the time are in
 * notifyAboutUpdateToNewVersion. The flag askedByUser travels with the check and separates the
 * menu's, which reports each outcome, from the quiet one at launch. Fetch callbacks hold a bare
 * pointer to the checker, so fetches must be ended before it goes.
 */
#include "shell/ZQUpdateChecker.hpp"

#include <QDesktopServices>
#include <QUrl>
#include <cstdint>
#include <vector>

#include "platform/BundleInfo.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Resources.hpp"
#include "platform/StringTable.hpp"
#include "shell/DefaultsKeys.hpp"

namespace {

constexpr std::string_view kCheckForUpdatesAtStartup = kh::keys::checkForUpdatesAtStartup;
constexpr std::string_view kLastUpdateCheckDate = kh::keys::lastUpdateCheckDate;
constexpr std::string_view kProductVersion = "productVersion";
constexpr std::string_view kProductPageURL = "productPageURL";
constexpr std::string_view kIsError = "isError";
// Longer than any version the project will publish; a longer text is no version.
constexpr std::size_t kMaxVersionLength = 64;

std::string text(std::string_view key) {
  return kh::localizedString(key, ZQUpdateChecker::kStringTable);
}

// The table's text with its "%@" marks replaced by the values, as plain text:
// a version never becomes a format.
std::string text(std::string_view key, std::initializer_list<std::string_view> values) {
  return kh::localizedStringWithObjects(key, values, ZQUpdateChecker::kStringTable);
}

// The line feed is left out because addressFromText splits on it before trimming; the carriage
// return is in, so text with CRLF line ends works.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// No control characters (a version enters alert texts and the log).
bool isPrintable(std::string_view s) {
  for (char c : s) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
    // control characters without the cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

struct ParsedVersion {
  std::vector<std::uint64_t> parts;
  std::string suffix;  // after the first "-": a pre-release
};

// Splits at the first dash, then reads the dotted numbers in one pass and strips trailing zero
// parts, keeping at least one. So "1.2.0-rc-1" gives the parts 1 and 2 and the suffix "rc-1", and
// "0.0" gives the single part 0. An empty part, as in "1..2" or "1.", or a character other than a
// digit or dot makes the whole text no version.
std::optional<ParsedVersion> parseVersion(std::string_view version) {
  ParsedVersion parsed;
  const std::size_t dash = version.find('-');
  if (dash != std::string_view::npos) {
    parsed.suffix = std::string(version.substr(dash + 1));
    version = version.substr(0, dash);
  }
  if (version.empty()) return std::nullopt;
  std::uint64_t part = 0;
  std::size_t digits = 0;
  // Runs one past the last character so that the end of the text closes the last part just as a
  // dot does.
  for (std::size_t i = 0; i <= version.size(); ++i) {
    if (i == version.size() || version[i] == '.') {
      if (digits == 0) return std::nullopt;
      parsed.parts.push_back(part);
      part = 0;
      digits = 0;
    } else if (version[i] >= '0' && version[i] <= '9') {
      // Eighteen digits reach at most 10^18 - 1, which fits in 64 bits; leading zeros count
      // towards the limit.
      if (++digits > 18) return std::nullopt;  // no overflow
      part = part * 10 + static_cast<std::uint64_t>(version[i] - '0');
    } else {
      return std::nullopt;
    }
  }
  while (parsed.parts.size() > 1 && parsed.parts.back() == 0) parsed.parts.pop_back();
  return parsed;
}

}  // namespace

ZQUpdateChecker::ZQUpdateChecker(std::unique_ptr<Fetcher> fetcher)
    : ZQUpdateChecker(std::move(fetcher), Environment{}) {}

ZQUpdateChecker::ZQUpdateChecker(std::unique_ptr<Fetcher> fetcher, Environment environment)
    : fetcher_(std::move(fetcher)), environment_(std::move(environment)) {}

// The callbacks given to the fetcher capture this. abortAll promises that they are never called,
// so none can reach a destroyed checker.
ZQUpdateChecker::~ZQUpdateChecker() {
  abortChecks();
}

kh::UserDefaults& ZQUpdateChecker::defaults() const {
  return environment_.defaults != nullptr ? *environment_.defaults : kh::UserDefaults::standard();
}

kh::AlertPresenter& ZQUpdateChecker::alerts() const {
  return environment_.alerts != nullptr ? *environment_.alerts : kh::defaultAlertPresenter();
}

void ZQUpdateChecker::abortChecks() {
  if (fetcher_) fetcher_->abortAll();
}

// --- Launch and menu ------------------------------------------------------------------

void ZQUpdateChecker::awakeFromNib() {
  kh::UserDefaults& settings = defaults();
  // Null means never answered. A No is stored as false, which is not null, so the question doesn't
  // come back.
  if (settings.objectForKey(kCheckForUpdatesAtStartup).isNull()) {
    const std::string name = kh::mainBundleInfo().displayName;
    const int answer =
        alerts().runModal({.style = kh::AlertStyle::informational,
                           .messageText = text("CHECK_FOR_UPDATES_TITLE"),
                           .informativeText = text("CHECK_FOR_UPDATES_TEXT", {name, name}),
                           .buttons = {kh::localizedString("Yes"), kh::localizedString("No")}});
    settings.setBool(answer == kh::kAlertFirstButtonReturn, kCheckForUpdatesAtStartup);
  }
  if (!settings.boolForKey(kCheckForUpdatesAtStartup)) return;
  const kh::Value last = settings.objectForKey(kLastUpdateCheckDate);
  const kh::Date now = environment_.now ? environment_.now() : kh::Date::now();
  // A missing or non-numeric date counts as overdue. Exactly 864000 seconds is not yet enough;
  // 864001 is.
  if (!last.isNumber() || now.secondsSinceReference - last.doubleValue() > kCheckIntervalSeconds)
    checkForUpdatesAndNotify(false);
}

void ZQUpdateChecker::checkForUpdates() {
  checkForUpdatesAndNotify(true);
}

void ZQUpdateChecker::checkForUpdatesAndNotify(bool askedByUser) {
  const std::optional<std::string> address = latestVersionsAddress();
  // Without an address the check ends the way a failed fetch does, but before this call returns
  // instead of later.
  if (!address || !fetcher_) {
    versionListArrived(std::nullopt, askedByUser);
    return;
  }
  fetcher_->fetch(*address, [this, askedByUser](std::optional<kh::Bytes> bytes) {
    versionListArrived(bytes, askedByUser);
  });
}

// A quiet check that fails or finds the running version returns without notifying, so no time is
// recorded and the next launch can check again.
void ZQUpdateChecker::versionListArrived(const std::optional<kh::Bytes>& bytes, bool askedByUser) {
  const std::optional<kh::Dictionary> list =
      bytes ? versionListFromBytes(*bytes) : std::optional<kh::Dictionary>();
  if (!list) {
    if (askedByUser) notifyAboutUpdateToNewVersion({{std::string(kIsError), true}});
    return;
  }
  // versionListFromBytes has already made sure that this is a non-empty string.
  const std::string published = list->get(kProductVersion).stringValue();
  if (versionsEqual(published, kh::mainBundleInfo().version)) {
    if (askedByUser) notifyAboutUpdateToNewVersion({});
    return;
  }
  notifyAboutUpdateToNewVersion({{std::string(kProductVersion), published},
                                 {std::string(kProductPageURL), list->get(kProductPageURL)}});
}

// --- Telling the user -------------------------------------------------------------------

void ZQUpdateChecker::notifyAboutUpdateToNewVersion(const kh::Dictionary& record) {
  const kh::Date now = environment_.now ? environment_.now() : kh::Date::now();
  // Recorded before the alert is shown, so it holds even when the user cancels or the page is not
  // opened.
  defaults().setDouble(now.secondsSinceReference, kLastUpdateCheckDate);
  const std::string name = kh::mainBundleInfo().displayName;
  const kh::Value& version = record.get(kProductVersion);
  // The error flag is looked at first; a record with neither the flag nor a version string, such
  // as the empty one, means up to date.
  if (record.get(kIsError).boolValue()) {
    alerts().runModal({.style = kh::AlertStyle::warning,
                       .messageText = text("UPDATE_ERROR_TITLE"),
                       .informativeText = text("UPDATE_ERROR_TEXT", {name}),
                       .buttons = {text("OK")}});
  } else if (!version.isString()) {
    alerts().runModal({.style = kh::AlertStyle::informational,
                       .messageText = text("UP_TO_DATE_TITLE"),
                       .informativeText = text("UP_TO_DATE_TEXT", {name}),
                       .buttons = {text("OK")}});
  } else {
    const int answer =
        alerts().runModal({.style = kh::AlertStyle::informational,
                           .messageText = text("NEW_VERSION_TITLE"),
                           .informativeText = text("NEW_VERSION_TEXT", {name, *version.string()}),
                           .buttons = {text("OK"), text("Cancel")}});
    if (answer != kh::kAlertFirstButtonReturn) return;
    // Only a web page opens: the address came from outside.
    const std::string page = record.get(kProductPageURL).stringValue();
    const QUrl url(QString::fromStdString(page), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "https" && scheme != "http")) {
      kh::log("The product page address \"" + page + "\" is not a web page. Not opening it.");
      return;
    }
    if (environment_.openInBrowser)
      environment_.openInBrowser(page);
    else
      QDesktopServices::openUrl(url);
  }
}

// --- The version list -----------------------------------------------------------------

std::optional<std::string> ZQUpdateChecker::latestVersionsAddress() {
  const auto path = kh::pathForResource("MacPAD", "url");
  if (!path) {
    kh::log("The update check's address resource MacPAD.url is missing.");
    return std::nullopt;
  }
  std::string error;
  const auto contents = kh::readTextFile(*path, &error);
  if (!contents) {
    kh::log("Could not read MacPAD.url (" + error + ").");
    return std::nullopt;
  }
  return addressFromText(*contents, kh::mainBundleInfo().identifier);
}

std::optional<std::string> ZQUpdateChecker::addressFromText(std::string_view text,
                                                            std::string_view identifier) {
  std::string_view last;
  std::size_t start = 0;
  // When the last line has no line feed, end becomes the size and start lands one past it, which
  // stops the loop. A text ending in a line feed gives one more, empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (std::string_view line = trimmed(text.substr(start, end - start)); !line.empty())
      last = line;
    start = end + 1;
  }
  if (last.empty()) return std::nullopt;
  std::string address(last);
  // With the identifier "app", "updates/" becomes "updates/app.plist"; a line ending otherwise is
  // taken as the full address.
  if (address.back() == '/' || address.back() == '=') address += std::string(identifier) + ".plist";
  return address;
}

std::optional<kh::Dictionary> ZQUpdateChecker::versionListFromBytes(const kh::Bytes& bytes) {
  std::string error;
  std::optional<kh::Value> plist = kh::readPropertyList(bytes, &error);
  if (!plist || !plist->isDictionary()) {
    kh::log("The version list is not a property-list dictionary" +
            (plist ? std::string() : " (" + error + ")") + ".");
    return std::nullopt;
  }
  const std::string* version = (*plist)[kProductVersion].string();
  if (version == nullptr || version->empty() || version->size() > kMaxVersionLength ||
      !isPrintable(*version)) {
    kh::log("The version list has no usable productVersion.");
    return std::nullopt;
  }
  return *plist->dictionary();
}

bool ZQUpdateChecker::versionsEqual(std::string_view published, std::string_view running) {
  const auto a = parseVersion(published);
  const auto b = parseVersion(running);
  // If either text can't be parsed, the raw texts are compared, so "v1" equals only "v1". Parsed
  // parts have already lost their trailing zeros, so plain vector equality makes "2" and "2.0.0"
  // the same, while "2-beta" differs by its suffix.
  if (!a || !b) return published == running;
  return a->parts == b->parts && a->suffix == b->suffix;
}
