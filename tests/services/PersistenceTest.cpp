// What a restart keeps, and how the store and the content loader treat the data directory.

#include "ServiceHarness.h"

#include "content/ContentLoader.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QTemporaryDir>

namespace svc {
namespace {

// Two Harness objects use one data directory in turn. The first lives in its own block, so its
// server is stopped and destroyed before the second one starts on the same files.
TEST(Persistence, ARestartKeepsAccountsSessionsGamesAndHighScores) {
  QTemporaryDir dir;
  const QString data = dir.path() + "/data";
  QString ann;
  QStringList categories;
  {
    Harness h(data);
    ann = h.signedInUser("ann@example.org", "secret-1");
    const QString game = h.gameWithPlayers(ann, {"Ann", "Bob"});
    categories = h.categoryIds(ann);
    // The session uses only the first category id and "0" for FullQuestion. It is there to leave a
    // game in progress for the restart to keep.
    ASSERT_EQ(h.startSession(ann, game, {categories.first()}, "0").code(), "R00");
    ASSERT_EQ(h.updateHighScores(ann, {{"Ann", "42"}, {"Bob", "17"}}).code(), "R00");
  }
  Harness h(data);
  EXPECT_EQ(h.gameInProgress(ann).code(), "R10");   // the token and the game both survived
  // The second update sends lower scores, 1 each against the stored 42 and 17, and the test
  // expects R08 instead of R00.
  EXPECT_EQ(h.updateHighScores(ann, {{"Ann", "1"}, {"Bob", "1"}}).code(), "R08");
  EXPECT_EQ(h.categoryIds(ann), categories);       // content ids are stable across loads
  // The address is sent in a different letter case, so case-insensitive lookup must also hold for
  // an account read back from disk.
  const SoapReply again = h.login("ANN@example.org", "secret-1");
  EXPECT_EQ(again.code(), "R00");
  // R03 is the code the security tests expect for an address that is already taken.
  EXPECT_EQ(h.registerUser("ann@example.org", "secret-1").code(), "R03");
  // Uses the token from the new sign-in, not the one issued before the restart.
  const SoapReply best = h.highScores(again.text({"UserId"}));
  ASSERT_EQ(best.records("PlayerScore").size(), 2);
  // The first PlayerScore record must hold 42, the highest score stored before the restart.
  EXPECT_EQ(best.textOf(best.records("PlayerScore")[0], "Score"), "42");
}

TEST(Persistence, TheSchemaIsVersionedAndANewerOneIsLeftAlone) {
  QTemporaryDir dir;
  const QString db = dir.path() + "/torvex-services.sqlite3";
  { services::store::Store store(db); }
  {
    services::store::Connection c(db);
    auto s = c.prepare("PRAGMA user_version");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.integer(0), services::store::currentSchemaVersion());
    // currentSchemaVersion() + 1 marks the file as written by a newer schema.
    c.exec(("PRAGMA user_version=" + std::to_string(services::store::currentSchemaVersion() + 1)).c_str());
  }
  EXPECT_THROW(services::store::Store store(db), services::store::DatabaseError);
}

// Each half breaks one directory and expects the Services constructor itself to throw
// StartupError.
TEST(Persistence, AStartWithoutBoardOrWithAnUnusableDataDirIsRefused) {
  QTemporaryDir dir;
  services::Config config;
  config.passwordCost = services::security::PasswordCost::minimal();
  config.logSink = [](const QString&) {};
  config.dataDir = dir.path() + "/data";
  // This folder is never created, so no board can be found.
  config.contentDir = dir.path() + "/no-content";
  EXPECT_THROW(services::Services s(config), services::StartupError);

  // Opening the QFile for writing creates an ordinary file, so a data directory below it cannot be
  // made.
  QFile blocker(dir.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // The content is valid again, so only the data directory can cause the second refusal.
  config.contentDir = kDefaultContent;
  config.dataDir = dir.path() + "/file/data";
  EXPECT_THROW(services::Services s(config), services::StartupError);
}

// A content folder written by the test: the demo board and pictures, and packs of its own.
class Packs : public ::testing::Test {
 protected:
  // The board and rocket.png are copied so a picture named "rocket" resolves. Each test writes its
  // own packs.
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/content/packs"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/content/pictures"));
    QFile::copy(kDefaultContent + "/board.json", content() + "/board.json");
    QFile::copy(kDefaultContent + "/pictures/rocket.png", content() + "/pictures/rocket.png");
  }
  QString content() const { return dir.path() + "/content"; }
  void writePack(const QString& file, const QByteArray& json) {
    QFile f(content() + "/packs/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
  }
  // Example: set("Q1?") gives question "Q1?", picture "rocket" and right 0. It also gives a bonus
  // and a redemption that are the same sub-question, "Bonus?" with picture "rocket" and right 1.
  // This works because arg fills the lowest markers first: %1 to %3 take question, picture and
  // right, and both %4 take the sub-question.
  static QByteArray set(const QString& question, const char* picture = "rocket", int right = 0) {
    const QString q = QStringLiteral(R"({"question": "%1", "points": 10, "picture": "%2",
        "options": ["a", "b", "c"], "right": %3})");
    return QStringLiteral(R"({"question": "%1", "points": 10, "picture": "%2", "options": ["a", "b", "c"],
        "right": %3, "bonus": %4, "redemption": %4, "bonusAction": "Jump.", "bonusPoints": 5,
        "redemptionAction": "Sing.", "redemptionPoints": 3})")
        .arg(question, picture).arg(right).arg(q.arg("Bonus?", "rocket").arg(1)).toUtf8();
  }
  // The sets are joined with commas into one category of one pack named "Test". With no sets, the
  // questions array is empty.
  static QByteArray pack(const QString& category, const QList<QByteArray>& sets) {
    QByteArray joined;
    for (const QByteArray& s : sets) joined += (joined.isEmpty() ? "" : ",") + s;
    return "{\"pack\": \"Test\", \"categories\": [{\"name\": \"" + category.toUtf8() +
           "\", \"questions\": [" + joined + "]}]}";
  }
  QTemporaryDir dir;
};

// Each faulty file holds one fault, so each should add exactly one problem and nothing to the
// store.
TEST_F(Packs, AFaultyPackIsSkippedWholeAndTheOthersLoad) {
  writePack("a-good.json", pack("Good", {set("Q1?"), set("Q2?")}));
  // In order: broken JSON, a missing picture, a picture path leaving the folder, right index 3
  // with only options 0 to 2, the same question twice, a category name already used by
  // a-good.json, and a category without questions.
  const QByteArray bad[] = {
      "{ not json",
      pack("Bad1", {set("Q?", "no-such-picture")}),
      pack("Bad2", {set("Q?", "../../etc/passwd")}),
      pack("Bad3", {set("Q?", "rocket", 3)}),
      pack("Bad4", {set("Same?"), set("Same?")}),
      pack("Good", {set("Other?")}),  // a category name already taken
      pack("Bad5", {}),
  };
  int n = 0;
  // The files are named b-0.json to b-6.json, which sort after a-good.json. n ends at 7.
  for (const QByteArray& b : bad) writePack(QString("b-%1.json").arg(n++), b);

  services::store::Store store(dir.path() + "/db.sqlite3");
  const auto report = services::content::loadPacks(content(), store);
  EXPECT_EQ(report.packs, 1);
  EXPECT_EQ(report.questionSets, 2);
  // Seven problems, one per faulty file.
  EXPECT_EQ(report.problems.size(), n);
  const auto categories = store.categories();
  ASSERT_EQ(categories.size(), 1u);
  EXPECT_EQ(categories[0].name, "Good");
  EXPECT_EQ(store.questionSetIds(categories[0].id).size(), 2u);
}

TEST_F(Packs, ReloadingKeepsIdsAndRetiresWhatAPackNoLongerHolds) {
  writePack("p.json", pack("Cat", {set("Q1?"), set("Q2?")}));
  services::store::Store store(dir.path() + "/db.sqlite3");
  services::content::loadPacks(content(), store);
  const auto id = store.categories()[0].id;
  const auto before = store.questionSetIds(id);

  // The same file now holds Q2 and Q3, so Q1 is dropped, Q2 stays and Q3 is new.
  writePack("p.json", pack("Cat", {set("Q2?"), set("Q3?")}));
  services::content::loadPacks(content(), store);
  ASSERT_EQ(store.categories().size(), 1u);
  // The category keeps the id it got on the first load.
  EXPECT_EQ(store.categories()[0].id, id);
  const auto after = store.questionSetIds(id);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[1]);          // Q2 kept its id
  EXPECT_TRUE(store.questionSet(before[0]));  // Q1 retired from new sessions, still readable

  // With the pack file gone, its category must no longer appear in categories().
  QFile::remove(content() + "/packs/p.json");
  services::content::loadPacks(content(), store);
  EXPECT_TRUE(store.categories().empty());
}

// Checks the shipped content, not test packs: no load problems, at least 6 categories with 12 or
// more sets each, and at least 20 board points, none inside the two panels.
TEST(Content, TheDemoContentIsCompleteAndTheBoardFitsTheStage) {
  QTemporaryDir dir;
  services::store::Store store(dir.path() + "/db.sqlite3");
  const auto report = services::content::loadPacks(kDefaultContent, store);
  EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
  const auto categories = store.categories();
  EXPECT_GE(categories.size(), 6u);
  for (const auto& c : categories) EXPECT_GE(store.questionSetIds(c.id).size(), 12u) << c.name.toStdString();

  const auto board = services::content::loadBoard(kDefaultContent + "/board.json");
  EXPECT_GE(board.size(), 20u);
  for (const auto& p : board) {
    // Clear of the score panel (bottom middle) and the question panel (the middle).
    const bool inQuestionPanel = p.x > 140 && p.x < 880 && p.y > 240 && p.y < 520;
    const bool inScorePanel = p.x > 330 && p.x < 520 && p.y > 525 && p.y < 620;
    EXPECT_FALSE(inQuestionPanel || inScorePanel) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace svc
