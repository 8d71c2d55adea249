// The high-score screen: the scripted fake's tables (none, few, many, odd and refused), and a
// score uploaded to the real services shown on the screen.

#include "RealServices.h"
#include "SetupFixture.h"

#include "app/Exchange.h"

#include <QImage>

#include <optional>

namespace torvex::testing {
namespace {

// Builds the PlayerScore elements of a reply body, one per row in order; a row without a name gets
// no PlayerName element at all, which is how a record lacking its name is made.
std::string records(const std::vector<std::pair<std::optional<std::string>, std::string>>& rows) {
  std::string out;
  for (const auto& [name, score] : rows)
    out += "<ns2:PlayerScore>" + (name ? el("PlayerName", *name) : std::string()) + el("Score", score) +
           "</ns2:PlayerScore>";
  return out;
}
// Row i gets name "P"+i and score 100−i, so numbered(3) is (P1, 99), (P2, 98), (P3, 97).
std::vector<std::pair<std::optional<std::string>, std::string>> numbered(int n) {
  std::vector<std::pair<std::optional<std::string>, std::string>> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({"P" + std::to_string(i), std::to_string(100 - i)});
  return rows;
}

// An empty optional: the test's value_or then falls back to the label's text from before the
// reply, so a kept row is one the reply must not change.
const std::optional<QString> kept;  // the label keeps the text it had

// One scripted reply, with what the five name and score labels, HighScoresArr and the debug log
// must hold once it is read.
struct TableCase {
  const char* name;
  // Lets GoogleTest print a case by its name.
  friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
  std::string reply;
  std::vector<std::optional<QString>> names, scores;  // the five rows on screen
  Rows stored;                                         // HighScoresArr afterwards
  QString line;                                        // a line (prefix) the debug log holds
};

class HighScoreTables : public FakeSetupTest, public ::testing::WithParamInterface<TableCase> {};

// Checks the state right after the tap (frame 10, Back shown, the operation set, a request in
// flight, five blank rows), then the labels and the stored rows once the reply is read.
TEST_P(HighScoreTables, ShowUpToFiveRowsInReplyOrderOnlyOnSuccess) {
  const TableCase& c = GetParam();
  fake.push({c.reply});
  ASSERT_TRUE(d.tap(QStringLiteral("HighScoresBtn")));
  EXPECT_EQ(m().currentFrame(), 10);
  EXPECT_TRUE(m().BackBtn->visible);
  EXPECT_EQ(m().Operation, QStringLiteral("GetHighScores"));
  EXPECT_TRUE(busy());
  EXPECT_EQ(m().HighScoresArr, Rows(5, Row{}));
  const std::shared_ptr<rt::TextField> names[] = {m().nameLbl1, m().nameLbl2, m().nameLbl3, m().nameLbl4, m().nameLbl5};
  const std::shared_ptr<rt::TextField> scores[] = {m().scoreLbl1, m().scoreLbl2, m().scoreLbl3, m().scoreLbl4,
                                                   m().scoreLbl5};
  // Name then score for each row, so row r's name sits at 2r and its score at 2r+1, as the checks
  // below read them.
  QStringList before;
  for (int r = 0; r < 5; ++r) before << names[r]->text.get() << scores[r]->text.get();

  ASSERT_TRUE(waitFor([&] { return !busy(); }));
  // Lets the stage run on, so a late change to the labels would still be caught.
  d.settle(20);
  EXPECT_EQ(requestName(lastSent()), QStringLiteral("GetHighScoresRq"));
  // The request carries nothing but the signed-in user's id.
  EXPECT_EQ(sentChildren(lastSent()), QStringList{QStringLiteral("UserId=u-1")});
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(names[r]->text.get(), c.names[r].value_or(before[2 * r])) << "row " << r + 1;
    EXPECT_EQ(scores[r]->text.get(), c.scores[r].value_or(before[2 * r + 1])) << "row " << r + 1;
  }
  EXPECT_EQ(m().HighScoresArr, c.stored);
  EXPECT_TRUE(traceHasPrefix(c.line)) << c.line.toStdString();
  // The screen's own line is traced once per visit, whatever the reply.
  EXPECT_EQ(traceCount(QStringLiteral("High Scores!")), 1);
}

// At least `total` rows, the first n filled and the rest empty; with n above total every row is
// kept. rowsOf(3) gives (P1, 99), (P2, 98), (P3, 97) and two empty rows, and rowsOf(7) gives seven
// filled rows and no empty ones.
Rows rowsOf(int n, int total = 5) {
  Rows rows(std::max(n, total), Row{});
  for (int i = 0; i < n; ++i) rows[i] = Row{QStringLiteral("P%1").arg(i + 1), QString::number(99 - i)};
  return rows;
}

// "node length" counts the reply element's children, the records plus the ResultSet: 1 with no
// records, 8 with seven. A refused reply still leaves its records in HighScoresArr, but no label
// changes.
INSTANTIATE_TEST_SUITE_P(
    , HighScoreTables,
    ::testing::Values(
        TableCase{"NoRecords", gameRs("GetHighScoresRs", "R00"), {kept, kept, kept, kept, kept},
                  {kept, kept, kept, kept, kept}, rowsOf(0), "node length : 1"},
        TableCase{"ThreeRecords", gameRs("GetHighScoresRs", "R00", records(numbered(3))),
                  {"P1", "P2", "P3", kept, kept}, {"99", "98", "97", kept, kept}, rowsOf(3), "loop ending"},
        TableCase{"SevenRecords", gameRs("GetHighScoresRs", "R00", records(numbered(7))),
                  {"P1", "P2", "P3", "P4", "P5"}, {"99", "98", "97", "96", "95"}, rowsOf(7), "node length : 8"},
        TableCase{"RecordWithoutName", gameRs("GetHighScoresRs", "R00", records({{"Ann", "12"}, {std::nullopt, "7"}})),
                  {"Ann", "", kept, kept, kept}, {"12", "7", kept, kept, kept},
                  Rows{Row{QStringLiteral("Ann"), QStringLiteral("12")}, Row{QString(), QStringLiteral("7")}, Row{}, Row{}, Row{}}, "loop ending"},
        TableCase{"Refused", gameRs("GetHighScoresRs", "R03", records(numbered(3))), {kept, kept, kept, kept, kept},
                  {kept, kept, kept, kept, kept}, rowsOf(3), "'Get High Scores' is not successful."},
        TableCase{"NoReplyElement", FakeService::envelope(""), {kept, kept, kept, kept, kept},
                  {kept, kept, kept, kept, kept}, rowsOf(0), "'Get High Scores' is not successful."},
        // A child besides the records and the ResultSet: read up to the missing record, shown never.
        TableCase{"ElementBesidesTheRecords",
                  gameRs("GetHighScoresRs", "R00", records(numbered(2)) + el("Note", "best of the week")),
                  {kept, kept, kept, kept, kept}, {kept, kept, kept, kept, kept}, rowsOf(2),
                  "Could not parse the XML file. "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- against the real services --------------------------------------------------------------------

class RealHighScores : public SetupFixture<RealServices> {};

TEST_F(RealHighScores, AnUploadedScoreIsOnTheScreen) {
  toMainMenu();
  ASSERT_TRUE(d.tap(QStringLiteral("HighScoresBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("loop starting")));
  // The first row's text while the new account has no record, compared against row 2 once a single
  // score exists.
  const QString emptyName = m().nameLbl1->text;
  // With no records the loop is entered but never traced as ending.
  EXPECT_EQ(traceCount(QStringLiteral("loop ending")), 0);
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  ASSERT_EQ(m().currentFrame(), 5);

  // A one-player game, its session ready.
  ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
  // Waits until the configuration picture is shown and its request has finished, so that the close
  // button can be tapped.
  ASSERT_TRUE(waitFor([&] { return m().GameConfigurationImg->visible && !busy(); }));
  ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
  insertPlayer(QStringLiteral("Yellow"), QStringLiteral("Zia"));
  ASSERT_TRUE(waitFor([&] { return listShown() && !busy(); }));
  // Picks the category on the list's row 2, which starts the session that the trace line below
  // reports.
  tapRow(2);
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("Category Ids Generated.")));

  // Its score goes up as the end of a game sends it, and the game leaves for the main menu.
  auto upload = exchange::build(QStringLiteral("UpdateHighScoresRq"), m().settings().namespaceDomain);
  // The upload names the signed-in user and holds one PlayerScore: Zia with 20.
  upload.set(QStringLiteral("UserId"), m().LoginUserID);
  upload.append(QStringLiteral("PlayerScore"), {{QStringLiteral("PlayerName"), QStringLiteral("Zia")},
                                                {QStringLiteral("Score"), QStringLiteral("20")}});
  m().Operation = QStringLiteral("Score upload");
  // Cleared so that the wait below is met only by this upload's reply.
  m().externalXML = rt::XML();
  // Goes out through the game's own post, with loaderComplete as the listener, which stores the
  // reply in externalXML.
  m().post(m().GameEngineURL, upload.envelope, true, rt::listen(&m(), &MainTimeline::loaderComplete));
  ASSERT_TRUE(waitFor([&] { return !m().externalXML.isNull(); }));
  // R00 is the success code, the same one postNow requires.
  ASSERT_TRUE(m().externalXML.toXMLString().contains(QLatin1String("R00")));
  // Back to frame 5, the main menu, where the High Scores button can be tapped again.
  m().gotoAndStop(5);

  // Cleared so that "loop ending" can only come from this second visit.
  rt::traceLog::clear();
  ASSERT_TRUE(d.tap(QStringLiteral("HighScoresBtn")));
  ASSERT_TRUE(waitForLine(QStringLiteral("loop ending")));
  EXPECT_EQ(m().nameLbl1->text.get(), QStringLiteral("Zia"));
  EXPECT_EQ(m().scoreLbl1->text.get(), QStringLiteral("20"));
  EXPECT_EQ(m().nameLbl2->text.get(), emptyName);
  // One record still leaves five rows, since the array is padded to five.
  EXPECT_EQ(m().HighScoresArr.size(), 5);
  d.settle(20);
  EXPECT_FALSE(QImage(d.screenshot(QStringLiteral("high-scores"))).isNull());
}

}  // namespace
}  // namespace torvex::testing
