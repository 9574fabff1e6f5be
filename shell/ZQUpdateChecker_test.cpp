// The update check against a local HTTP server on the loopback interface
// (nothing reaches outside): the launch question and the ten-day rule, the
// outcomes from the menu and at launch, and the failures the fetch refuses.
#include "shell/ZQUpdateChecker.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/BundleInfo.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Resources.hpp"
#include "platform/StringTable.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/ZQVersionListFetcher.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

namespace fs = std::filesystem;

// What the server answers for one path.
struct Route {
  // A silent route takes the request and never replies, so only the fetcher's own timer can end
  // it. A huge route ignores status, body and extraHeaders. The tables below fill a Route by
  // position, so the order of these members matters.
  enum class Kind { reply, silent, huge } kind = Kind::reply;
  int status = 200;
  std::string body = {};
  // Has to end with its own line break, because the blank line that closes the head is appended
  // right behind it.
  std::string extraHeaders = {};  // "Location: ...\r\n"
};

// A one-thread HTTP/1.1 server on 127.0.0.1 for the fetcher to talk to.
class LocalHttpServer {
 public:
  LocalHttpServer() {
    // Port 0 lets the system pick a free port. base() reads the chosen one back, so addresses have
    // to be built from it and not from a fixed number.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied until it
      // gives null.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
  void route(const std::string& path, Route r) { routes_[path] = std::move(r); }
  const std::vector<std::string>& requested() const { return requested_; }

 private:
  void serve(QTcpSocket* socket) {
    // A request head may arrive in pieces. Each socket's bytes are gathered here until the blank
    // line shows that the head is whole; a GET carries nothing after it.
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n")) return;
    // "GET /pad?name=x HTTP/1.1" splits into three parts, and the second is the path with its
    // query, so the query belongs to the route's key.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer.clear();
    const std::string path = requestLine.size() > 1 ? requestLine[1].toStdString() : "";
    // Noted before the route is looked up, so a request counts even if it gets a 404 or no answer
    // at all. The quitting test waits on this.
    requested_.push_back(path);
    auto it = routes_.find(path);
    const Route r = it != routes_.end() ? it->second : Route{Route::Kind::reply, 404, "Not found"};
    if (r.kind == Route::Kind::silent) return;
    if (r.kind == Route::Kind::huge) {  // 10 MB without a length, ended by closing
      socket->write(
          "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n");
      socket->write(QByteArray(10 * 1024 * 1024, 'x'));
      // Closes only after the queued bytes have been sent, so the whole body is on offer to a
      // client that goes on reading.
      socket->disconnectFromHost();
      return;
    }
    // The true length goes out in the head, which lets the fetcher refuse an oversized body from
    // its headers alone.
    const std::string head = "HTTP/1.1 " + std::to_string(r.status) +
                             " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                             "\r\nConnection: close\r\n" + r.extraHeaders + "\r\n";
    socket->write(QByteArray::fromStdString(head + r.body));
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  std::map<std::string, Route> routes_;
  std::map<QTcpSocket*, QByteArray> pending_;
  std::vector<std::string> requested_;
};

// Both keys are written even when a value is empty. A list that lacks productVersion, or holds
// another type there, has to be made separately, as the failure test does.
std::string versionList(const std::string& version, const std::string& page) {
  kh::Dictionary d{{"productVersion", version}, {"productPageURL", page}};
  const kh::Bytes xml = *kh::writePropertyList(kh::Value(d), kh::PlistFormat::xml);
  return std::string(xml.begin(), xml.end());
}

// Counts the fetches that came to an end, so a test knows when a silent
// outcome has been reached.
class CountingFetcher final : public ZQUpdateChecker::Fetcher {
 public:
  // The counter is the fixture's and is held by reference, so the total runs on when a test
  // replaces the checker and its fetcher.
  CountingFetcher(int& finished, double timeoutSeconds)
      : finished_(finished), real_(timeoutSeconds) {}
  void fetch(const std::string& address,
             std::function<void(std::optional<kh::Bytes>)> done) override {
    real_.fetch(address, [this, done](std::optional<kh::Bytes> bytes) {
      // Counted in the same event that calls `done`, so once waitForFetches() sees the new total,
      // `done` has already returned.
      ++finished_;
      done(std::move(bytes));
    });
  }
  // The real fetcher drops `done` when it aborts, so an aborted fetch leaves the count as it was.
  void abortAll() override { real_.abortAll(); }

 private:
  int& finished_;
  ZQVersionListFetcher real_;
};

constexpr double kDay = 86400.0;
// Generous for a loopback server on a busy machine; the "no answer" case uses
// a short one of its own.
constexpr double kTimeoutSeconds = 5.0;
// The fetcher logs its limit in whole seconds, here 0, so the "no answer" case matches only the
// words before the number.
constexpr double kShortTimeoutSeconds = 0.3;
// A fixed clock makes the age of a stored date exact and lets dateStored() compare for equality.
const kh::Date kNow{800000000.0};
// What an address line ending in "/updates/" grows into once the list's name is appended.
constexpr const char* kListPath = "/updates/org.keelhaven.Keelhaven.plist";

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Points the program at a temporary resource folder that holds the real Info.plist and strings
  // but an address file leading to the local server. The checker is made last, when all of this is
  // in place.
  void SetUp() override {
    // Read before setResourcesRoot() below replaces it, as the files are copied from here.
    const auto real = kh::resourcesRoot();
    ASSERT_TRUE(real && folder_.isValid());
    root_ = fs::path(folder_.path().toStdString());
    fs::create_directories(root_ / "strings");
    for (const char* file : {"Info.plist", "strings/ZQUpdateChecker.plist"})
      fs::copy_file(*real / file, root_ / file);
    setAddressLine(server_.base() + "/updates/");
    kh::setResourcesRoot(root_);
    // The bundle information is loaded again after each change of root, here and in TearDown(), so
    // that it matches the folder in force.
    kh::reloadMainBundleInfo();
    checker_ = makeChecker(kTimeoutSeconds);
  }
  // The checker goes first, while the resources it was made with are still in force. The override
  // is then lifted so that later tests in the same process see the real resources.
  void TearDown() override {
    checker_.reset();
    kh::setResourcesRoot(std::nullopt);
    kh::reloadMainBundleInfo();
  }

  // The checker gets plain pointers to the fixture's defaults and alerts, and a callback into the
  // fixture. A second checker made here shares the same defaults, which is how a test plays the
  // next launch.
  std::unique_ptr<ZQUpdateChecker> makeChecker(double timeoutSeconds) {
    return std::make_unique<ZQUpdateChecker>(
        std::make_unique<CountingFetcher>(finished_, timeoutSeconds),
        ZQUpdateChecker::Environment{.defaults = &defaults_,
                                     .alerts = &alerts_,
                                     .now = [] { return kNow; },
                                     .openInBrowser =
                                         [this](const std::string& page) {
                                           opened_.push_back(page);
                                           // Reports the page as opened, while the test only
                                           // records it and starts no browser.
                                           return true;
                                         }});
  }
  // Some tests rewrite this file under a living checker, so they count on the address being read
  // at each check.
  void setAddressLine(const std::string& text) {
    ASSERT_TRUE(kh::writeFileAtomically(root_ / "MacPAD.url", text));
  }
  // Runs the event loop until `count` fetches have ended (or 5 s went by).
  void waitForFetches(int count) {
    // `count` is the total since the fixture began, not the number still to come, hence the
    // running ++fetches in the loops. The wait is as long as kTimeoutSeconds, so a test that
    // expects a time-out needs the short one.
    QElapsedTimer timer;
    timer.start();
    while (finished_ < count && timer.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(finished_, count);
  }
  void serve(const std::string& version, const std::string& page = "https://keelhaven.org/") {
    server_.route(kListPath, {.body = versionList(version, page)});
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const kh::Alert& a : alerts_.alerts()) out.push_back(a.messageText);
    return out;
  }
  // True only for the exact time of kNow; an older date put there by a test does not count.
  bool dateStored() const {
    return defaults_.objectForKey("lastUpdateCheckDate") == kh::Value(kNow.secondsSinceReference);
  }

  QApplication& app_ = kh::qtTestApplication();  // before the server's sockets
  QTemporaryDir folder_;
  fs::path root_;
  LocalHttpServer server_;
  kh::UserDefaults defaults_;  // in memory
  kh::ScriptedAlertPresenter alerts_;
  std::vector<std::string> opened_;
  int finished_ = 0;
  // Declared after the members it points to, so it is also destroyed before them.
  std::unique_ptr<ZQUpdateChecker> checker_;
};

using Titles = std::vector<std::string>;
const std::string kNewVersion = "Another version is available";
const std::string kUpToDate = "You have the latest version";
const std::string kError = "Could not check for updates";
const std::string kQuestion = "Check for updates automatically?";

TEST(ZQUpdateCheckerAddress, LastNonEmptyLineTrimmedWithTheListNameAppended) {
  struct Case {
    const char* text;
    std::optional<std::string> address;
  };
  // A line ending in "/" or "=" gets "org.k.K.plist" appended, while one that already names a
  // .plist stays as it is. With several lines the last one holding text wins, so the old address
  // above it is passed over. Text with nothing but blanks gives no address.
  const Case cases[] = {
      {"https://keelhaven.org/updates/", "https://keelhaven.org/updates/org.k.K.plist"},
      {"https://keelhaven.org/pad?app=", "https://keelhaven.org/pad?app=org.k.K.plist"},
      {"https://keelhaven.org/list.plist", "https://keelhaven.org/list.plist"},
      {"# old\nhttps://old.example/\nhttps://keelhaven.org/updates/\n",
       "https://keelhaven.org/updates/org.k.K.plist"},
      {"https://keelhaven.org/updates/ \r\n\n  \n", "https://keelhaven.org/updates/org.k.K.plist"},
      {"\n \n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZQUpdateChecker::addressFromText(c.text, "org.k.K"), c.address);
  }
}

TEST(ZQUpdateCheckerVersions, EqualByTheProjectsScheme) {
  struct Case {
    const char* published;
    const char* running;
    bool equal;
  };
  const Case cases[] = {
      {"0.1.0", "0.1.0", true},         {"0.1", "0.1.0", true},
      {"0.1.0.0", "0.1", true},         {"00.1.0", "0.1.0", true},
      {"0.1.1", "0.1.0", false},        {"0.0.9", "0.1.0", false},
      {"0.1.0-beta", "0.1.0", false},   {"0.1-beta", "0.1.0-beta", true},
      {"1.0 final", "1.0 final", true}, {"1.0 final", "1.0", false},
      {"0.1.", "0.1", false},           {"%n%s", "0.1.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.published) + " / " + c.running);
    EXPECT_EQ(ZQUpdateChecker::versionsEqual(c.published, c.running), c.equal);
  }
}

TEST_F(UpdateCheckTest, FirstLaunchAsksOnceAndNoStopsEveryLaterCheck) {
  serve("0.2.0");
  // Queued beforehand, because the question is put and answered while awakeFromNib() runs.
  alerts_.answer(kh::kAlertSecondButtonReturn);  // "No"
  checker_->awakeFromNib();
  ASSERT_EQ(titles(), Titles{kQuestion});
  const kh::Alert question = alerts_.alerts()[0];
  EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_NE(question.informativeText.find("Should Keelhaven look"), std::string::npos);
  EXPECT_EQ(question.informativeText.find("%@"), std::string::npos) << "the name, twice";
  EXPECT_EQ(defaults_.objectForKey("checkForUpdatesAtStartup"), kh::Value(false));

  // The defaults still hold the false stored by "No", so this checker must neither ask nor fetch.
  checker_ = makeChecker(kTimeoutSeconds);  // the next launch
  checker_->awakeFromNib();
  QCoreApplication::processEvents();
  EXPECT_EQ(alerts_.alerts().size(), 1u) << "asked once only";
  EXPECT_TRUE(server_.requested().empty());
}

TEST_F(UpdateCheckTest, FirstLaunchYesChecksAtOnce) {
  serve("0.2.0");
  alerts_.answer(kh::kAlertFirstButtonReturn);   // "Yes"
  // Answers are used in the order they are queued. Without this one the default, OK, would open
  // the page and the last expectation would fail.
  alerts_.answer(kh::kAlertSecondButtonReturn);  // "Cancel" on the new version
  checker_->awakeFromNib();
  waitForFetches(1);
  EXPECT_EQ(defaults_.objectForKey("checkForUpdatesAtStartup"), kh::Value(true));
  EXPECT_EQ(titles(), (Titles{kQuestion, kNewVersion}));
  EXPECT_EQ(server_.requested(), std::vector<std::string>{kListPath});
  EXPECT_TRUE(opened_.empty()) << "Cancel opens nothing";
}

TEST_F(UpdateCheckTest, LaunchChecksOnlyWhenTheLastCheckIsOverTenDaysOld) {
  serve("0.2.0");
  defaults_.setBool(true, "checkForUpdatesAtStartup");
  // 9 days are 777,600 s and 11 days are 950,400 s, on either side of the ten-day limit of 864,000
  // s.
  defaults_.setDouble(kNow.secondsSinceReference - 9 * kDay, "lastUpdateCheckDate");
  checker_->awakeFromNib();
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requested().empty()) << "9 days";

  defaults_.setDouble(kNow.secondsSinceReference - 11 * kDay, "lastUpdateCheckDate");
  checker_->awakeFromNib();
  waitForFetches(1);
  EXPECT_EQ(server_.requested().size(), 1u) << "11 days";
  EXPECT_EQ(titles(), Titles{kNewVersion});
  // The finished check has replaced the 11-day-old time with the present one.
  EXPECT_TRUE(dateStored());
}

TEST_F(UpdateCheckTest, AddressLinesEndingInSlashOrEqualsOrNewline) {
  struct Case {
    std::string line;
    std::string path;
  };
  // The third line shows that the newline is cut off before the ending is looked at; otherwise no
  // name would be appended.
  const Case cases[] = {
      {"/updates/", kListPath},
      {"/pad?name=", "/pad?name=org.keelhaven.Keelhaven.plist"},
      {"/updates/\n", kListPath},
      {"/fixed.plist", "/fixed.plist"},
  };
  int fetches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Serves the running version, so each pass ends with the same "latest version" alert.
    server_.route(c.path, {.body = versionList("0.1.0", "")});
    setAddressLine(server_.base() + c.line);
    checker_->checkForUpdates();
    waitForFetches(++fetches);
    EXPECT_EQ(server_.requested().back(), c.path);
  }
  // The alerts are not cleared between passes, so one title for each of the four cases has piled
  // up.
  EXPECT_EQ(titles(), Titles(4, kUpToDate));
}

TEST_F(UpdateCheckTest, OutcomesFromTheMenuAndAtLaunch) {
  struct Case {
    const char* name;
    const char* version;
    bool byUser;
    std::optional<std::string> title;  // none: silent
  };
  // Only an equal version depends on who asked: the menu reports it and a launch stays silent. A
  // different version is offered both ways, even if it is lower, as 0.0.9 is.
  const Case cases[] = {
      {"equal from the menu", "0.1.0", true, kUpToDate},
      {"equal at launch: silent", "0.1.0", false, std::nullopt},
      {"0.1 is the running 0.1.0", "0.1", true, kUpToDate},
      {"newer from the menu", "0.2.0", true, kNewVersion},
      {"newer at launch", "0.2.0", false, kNewVersion},
      {"older is offered too", "0.0.9", false, kNewVersion},
      {"a pre-release of this version is another", "0.1.0-rc1", true, kNewVersion},
  };
  defaults_.setBool(true, "checkForUpdatesAtStartup");
  int fetches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts_.clear();
    // A time left by the case before would be less than ten days old and would keep awakeFromNib()
    // from fetching. With none stored the check is due at once.
    defaults_.removeObjectForKey("lastUpdateCheckDate");
    serve(c.version);
    alerts_.answer(kh::kAlertSecondButtonReturn);
    c.byUser ? checker_->checkForUpdates() : checker_->awakeFromNib();
    waitForFetches(++fetches);
    EXPECT_EQ(titles(), c.title ? Titles{*c.title} : Titles{});
    // A silent launch check leaves no time behind, so the next launch checks again.
    EXPECT_EQ(dateStored(), c.title.has_value()) << "the time is kept only when told";
  }
}

TEST_F(UpdateCheckTest, OkOpensOnlyAWebPageAndTheVersionIsPlainText) {
  serve("%n%s%@", "https://keelhaven.org/download/");
  checker_->checkForUpdates();  // OK is the default answer
  waitForFetches(1);
  ASSERT_EQ(titles(), Titles{kNewVersion});
  // The published version has to come out letter for letter; its percent signs must not be taken
  // as placeholders.
  EXPECT_EQ(
      alerts_.alerts()[0].informativeText,
      "Keelhaven version %n%s%@ is published. Would you like to open its page in your browser?");
  EXPECT_EQ(opened_, std::vector<std::string>{"https://keelhaven.org/download/"});

  // None of these is a web address with a host, so OK opens nothing and the one page from the
  // first part stays the only entry.
  for (const char* page : {"file:///etc/passwd", "javascript:alert(1)", "https://", ""}) {
    SCOPED_TRACE(page);
    serve("0.3.0", page);
    checker_->checkForUpdates();
    // The fetch cannot have ended yet, since the fetcher calls `done` on a later turn of the event
    // loop, so one more than the present count is the right target.
    waitForFetches(finished_ + 1);
    EXPECT_EQ(opened_.size(), 1u);
  }
}

// Each case runs at launch first and from the menu second. The order matters: the menu run stores
// the time, and a launch check after it would not be due.
TEST_F(UpdateCheckTest, FailuresGiveTheErrorFromTheMenuAndSilenceAtLaunch) {
  const std::string dictionary = versionList("0.2.0", "");
  std::string versionIsDictionary = dictionary;
  // Relies on the writer putting the value between its tags without blanks. If the text were not
  // found, replace() would throw.
  versionIsDictionary.replace(versionIsDictionary.find("<string>0.2.0</string>"),
                              std::string("<string>0.2.0</string>").size(),
                              "<dict><key>a</key><string>0.2.0</string></dict>");
  // A well-formed dictionary, so the missing productVersion is the only thing left to fail on.
  const kh::Bytes pageOnlyXml = *kh::writePropertyList(
      kh::Value(kh::Dictionary{{"productPageURL", "https://keelhaven.org/"}}),
      kh::PlistFormat::xml);
  const std::string pageOnly(pageOnlyXml.begin(), pageOnlyXml.end());
  struct Case {
    const char* name;
    Route route;
    const char* logged;  // why it failed
  };
  // The alert is the same for each failure, so the logged words prove that a case failed for its
  // own reason. The huge reply has no length and is caught by counting bytes; the 70,000 spaces
  // plus the list are caught by the announced length, whose first digits are matched. The redirect
  // falls because http is allowed to a loopback host only.
  const Case cases[] = {
      {"404", {Route::Kind::reply, 404, "Not found"}, "could not fetch"},
      {"no answer", {Route::Kind::silent}, "refused a reply slower than"},
      {"10 MB reply", {Route::Kind::huge}, "refused a reply of more than 65536 bytes"},
      {"a length over 64 KiB",
       {.body = std::string(70000, ' ') + dictionary},
       "refused a reply of 70"},
      {"redirect to http elsewhere",
       {.status = 302, .extraHeaders = "Location: http://keelhaven.invalid/list.plist\r\n"},
       "refused a redirect to http://keelhaven.invalid/list.plist"},
      {"malformed plist",
       {.body = "<plist><dict><key>productVersion</key>"},
       "not a property-list"},
      {"not a dictionary",
       {.body = "<plist version=\"1.0\"><string>0.2.0</string></plist>"},
       "not a property-list dictionary"},
      {"productVersion missing", {.body = pageOnly}, "no usable productVersion"},
      {"productVersion empty", {.body = versionList("", "")}, "no usable productVersion"},
      {"productVersion a dictionary", {.body = versionIsDictionary}, "no usable productVersion"},
      {"productVersion with a control character",
       {.body = versionList("0.2\n0", "")},
       "no usable productVersion"},
      {"productVersion too long",
       {.body = versionList(std::string(200, '9'), "")},
       "no usable productVersion"},
  };
  kh::LogCapture log;
  log.setEcho(false);
  defaults_.setBool(true, "checkForUpdatesAtStartup");
  int fetches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route(kListPath, c.route);
    alerts_.clear();
    defaults_.removeObjectForKey("lastUpdateCheckDate");
    log.clear();
    // The time-out is fixed when a fetcher is made, so each case gets a new checker.
    checker_ =
        makeChecker(c.route.kind == Route::Kind::silent ? kShortTimeoutSeconds : kTimeoutSeconds);
    checker_->awakeFromNib();
    waitForFetches(++fetches);
    EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_EQ(titles(), Titles{}) << "silent at launch";
    // With no time stored, a failed launch check is tried again at the next launch.
    EXPECT_FALSE(dateStored());
    checker_->checkForUpdates();
    waitForFetches(++fetches);
    EXPECT_EQ(titles(), Titles{kError});
    EXPECT_TRUE(dateStored()) << "from the menu the time is kept";
  }
  const auto& asked = server_.requested();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/list.plist"), 0) << "never followed";
}

TEST_F(UpdateCheckTest, RefusedConnectionAndUnsafeAddresses) {
  kh::LogCapture log;
  log.setEcho(false);
  // The first address passes the fetcher's rules and fails on connecting. The other three are
  // turned down before a request is made, yet still report through the event loop, so they count
  // as ended fetches.
  const std::string lines[] = {
      "http://127.0.0.1:1/updates/",    // nothing listens there
      "http://keelhaven.org/updates/",  // http beyond the loopback
      "ftp://127.0.0.1/updates/",
      "file:///etc/",
  };
  int fetches = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    setAddressLine(line);
    alerts_.clear();
    checker_->checkForUpdates();
    waitForFetches(++fetches);
    EXPECT_EQ(titles(), Titles{kError});
  }
  // Without the file the error comes during the call itself and no fetch begins, so there is
  // nothing to wait for.
  fs::remove(root_ / "MacPAD.url");
  alerts_.clear();
  checker_->checkForUpdates();
  EXPECT_EQ(titles(), Titles{kError}) << "no address resource";
}

TEST_F(UpdateCheckTest, QuittingEndsACheckSilently) {
  server_.route(kListPath, {Route::Kind::silent});
  checker_->checkForUpdates();
  QElapsedTimer timer;
  timer.start();
  // The request has to have reached the server, so that quitting meets a fetch under way and not
  // one still to be sent.
  while (server_.requested().empty() && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(server_.requested().size(), 1u);
  // Destroying the checker destroys its fetcher, which aborts the transfer and drops its callback.
  checker_.reset();  // quit
  timer.restart();
  while (timer.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(finished_, 0);
  EXPECT_TRUE(alerts_.alerts().empty());
}

}  // namespace
