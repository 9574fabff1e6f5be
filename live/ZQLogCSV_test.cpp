// The CSV export: a golden file of two logs (one comment holding a comma, a
// quote and a line break, one entry without a heading), the same under a
// German locale, read back by an independent CSV reader (Python's csv
// module) into 16 columns a row.
#include "live/ZQLogCSV.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <locale>

#include "live/ZQLog.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "testing/RunCommand.hpp"

namespace {

// The path is joined at compile time, so KH_LIVE_TESTDATA has to be defined as a string literal.
constexpr const char* kGolden = KH_LIVE_TESTDATA "/two-logs.csv";

// Dates in the machine's zone: a fixed zone for the test, put back after.
class FixedZone {
 public:
  explicit FixedZone(const char* zone) {
    // The old value is copied into a string before the variable is changed, because the pointer
    // from getenv may not outlive a setenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~FixedZone() {
    // A variable that was not set before is removed again, since an empty TZ is not the same as
    // none.
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// The result is dereferenced unchecked, so callers must pass a real calendar date.
kh::Date at(int year, int month, int day, int hour, int minute, int second) {
  return *kh::dateFromCalendar(year, month, day, hour, minute, second, kh::TimeZone::gmt());
}

std::shared_ptr<ZQLeg> entry(kh::Date date, double latDegrees, double lonDegrees,
                             std::optional<double> heading, std::optional<std::string> comment) {
  auto leg = std::make_shared<ZQLeg>();
  leg->endPosition()->setDateCreated(date);
  // Degrees become seconds of arc here, the inverse of the division in the export: 50.75 is stored
  // as 182700.
  leg->endPosition()->setLat(latDegrees * 3600.0);
  leg->endPosition()->setLon(lonDegrees * 3600.0);
  leg->endPosition()->setComments(std::move(comment));
  leg->setMagHeading(heading);
  leg->setCourseOverGround(271.3);
  leg->setSpeedThroughWater(5.5);
  leg->setSpeedOverGround(6.1);
  leg->setTideDirection(45.0);
  leg->setTideRate(1.75);
  leg->setLeeway(3.0);
  leg->setMagVariation(-1.5);
  return leg;
}

std::vector<std::shared_ptr<kh::Object>> twoLogs() {
  auto first = std::make_shared<ZQLog>();
  first->setName("Solent, day one");
  // This one comment holds a comma, double quotes and a line break, so it needs both the quoting
  // and the doubling.
  first->insertObject(entry(at(2009, 3, 5, 14, 5, 0), 50.75, -1.25, 123.0,
                            std::string("Reefed, \"Bramble\" abeam\nwind SW 5")),
                      0);
  // Heading and comment are both missing here, which must give empty fields and not a shorter row.
  first->insertObject(entry(at(2009, 3, 5, 15, 5, 30), 50.8, -1.3, std::nullopt, std::nullopt), 1);
  auto second = std::make_shared<ZQLog>();
  second->setName("Return");
  second->insertObject(
      entry(at(2009, 3, 6, 9, 0, 0), 50.7, -1.1, 355.5, std::string("Manual entry")), 0);
  // The position in the middle is no log book: the export has to log it, skip it and still reach
  // the second log.
  return {first, std::make_shared<ZQPosition>(), second};
}

std::string exportText() {
  // The capture must exist before the export runs, or the line about the skipped object would not
  // be found in it.
  kh::LogCapture capture;
  capture.setEcho(false);
  std::string text = ZQLogCSVText(twoLogs(), at(2009, 3, 7, 8, 30, 0));
  EXPECT_TRUE(capture.contains("Export logs: attempted to export something other than a ZQLog"));
  return text;
}

TEST(LogCSV, TwoLogsGiveTheGoldenFileInAnyLocale) {
  // The zone is fixed before the export because dates and times are written in the local zone;
  // under UTC the entry made at 14:05 GMT is also written as 14:05.
  FixedZone zone("UTC");
  const std::string text = exportText();
  // With KH_WRITE_GOLDEN set the file is rewritten first. The temporary stream closes at the end
  // of this statement, so the read below sees the complete text, and binary mode keeps the CR LF
  // line ends.
  if (std::getenv("KH_WRITE_GOLDEN")) std::ofstream(kGolden, std::ios::binary) << text;
  const std::optional<std::string> golden = kh::readTextFile(kGolden);
  ASSERT_TRUE(golden);
  EXPECT_EQ(text, *golden);

  // The name is copied because a later setlocale call may overwrite the string it returned.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale changes nothing, so the test can stop here without restoring; the
  // comparison in the starting locale has already run.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  // Both the C and the C++ global locale are switched, so a number formatted through either one
  // would show a decimal comma.
  const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
  const std::string german = exportText();
  std::locale::global(previous);
  // The C locale is put back last, because setting a named C++ global locale also sets the C one.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(german, *golden);
}

TEST(LogCSV, AnIndependentReaderFindsSixteenColumnsAndTheWholeComment) {
  FixedZone zone("UTC");
  const std::filesystem::path file = kh::testing::uniqueTemporaryPath("logs.csv");
  ASSERT_TRUE(kh::writeFileAtomically(file, exportText()));
  // Each row: its field count, then the last field with line breaks shown as |.
  const std::string script =
      "import csv,sys\n"
      "for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
      "  print(len(r), r[-1].replace('\\n','|') if r else '')\n";
  std::string output;
  // The script stands in double quotes for the shell, so it may use only single quotes itself. The
  // backslash before n passes through the shell unchanged and is read by Python.
  const int status = kh::testing::runCommand(
      "python3 -c \"" + std::string(script) + "\" " + file.string(), &output);
  std::filesystem::remove(file);
  // Only a command that could not be run, or whose output says "not found", skips the test; any
  // other failure is caught by the status check below.
  if (status == -1 || output.find("not found") != std::string::npos) GTEST_SKIP() << "no python3";
  ASSERT_EQ(status, 0) << output;
  // A count of 0 is an empty line, which the reader returns as a row without fields. The name
  // "Solent, day one" counts as 1 because its comma is quoted.
  EXPECT_EQ(output,
            "1 LOG EXPORTED FROM KEELHAVEN 7 March 2009 at 08:30\n"
            "0 \n"
            "1 LOG NAME: Solent, day one\n"
            "16 Comments\n"
            "16 Reefed, \"Bramble\" abeam|wind SW 5\n"
            "16 \n"
            "0 \n"
            "1 LOG NAME: Return\n"
            "16 Comments\n"
            "16 Manual entry\n"
            "0 \n");
}

TEST(LogCSV, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The cases cover each character that forces quotes, a CR on its own included, and three that
  // must stay bare: plain text, the empty string and a position with a degree sign and an
  // apostrophe.
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"50° 45.00' N", "50° 45.00' N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ZQCSVField(c.in), c.out);
  }
}

}  // namespace
