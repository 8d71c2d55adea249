// The layout promises of the authoring document: art that loads, a board drawn where the coins
// land, taps that reach the buttons under texts and glows, paint order, and the places the code
// fixes fitting the art around them.

#include "display/StageDocument.h"
#include "utils/Assets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <functional>

namespace {

// Tests compare x with <= kOff, so any x at or left of -400 counts as parked off the stage.
constexpr double kOff = -400;  // where the code parks what is not in use
// A rectangle closer than 24 units to a board point's centre counts as covering that spot in
// hitsSpot.
constexpr double kSpotRadius = 24;

// The document is loaded once for the whole suite and shared read-only by every test through doc_.
class StageLayoutTest : public ::testing::Test {
 protected:
  // On a missing file ASSERT_FALSE only returns from this function, so doc_ is left unset and the
  // tests that use it cannot run meaningfully.
  static void SetUpTestSuite() {
    const QString path = rt::assets::resolve(QStringLiteral("stage.json"));
    ASSERT_FALSE(path.isEmpty()) << "assets/stage.json not found";
    doc_ = rt::StageDocument::load(path);
  }
  static void TearDownTestSuite() { doc_.reset(); }

  // Throws instead of returning null, so a misspelled or removed instance name fails the test with
  // that name rather than dereferencing null.
  static const rt::InstanceSpec& get(const char* name) {
    const rt::InstanceSpec* s = doc_->find(QString::fromLatin1(name));
    if (!s) throw std::runtime_error(std::string("no instance ") + name);
    return *s;
  }
  // The instance's box on the stage with its registration point at (x, y).
  static QRectF boxAt(const rt::InstanceSpec& s, double x, double y) { return s.art->box.translated(x, y); }
  // The instance's box at its own document place.
  static QRectF box(const rt::InstanceSpec& s) { return boxAt(s, s.x, s.y); }
  // Matches the full art path "art/" + file and returns the first instance in document order that
  // uses it, or null when none does.
  static const rt::InstanceSpec* byArt(const QString& file) {
    for (const auto& s : doc_->instances)
      if (s.art->art == QStringLiteral("art/") + file) return &s;
    return nullptr;
  }

  static std::shared_ptr<const rt::StageDocument> doc_;
};
// Out-of-class definition of the shared static document; it stays empty until SetUpTestSuite runs.
std::shared_ptr<const rt::StageDocument> StageLayoutTest::doc_;

std::vector<QPointF> boardPoints() {
  QFile f(QStringLiteral(TORVEX_BOARD_JSON));
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::vector<QPointF> out;
  for (const auto& p : QJsonDocument::fromJson(f.readAll()).object().value("points").toArray())
    out.emplace_back(p.toObject().value("x").toDouble(), p.toObject().value("y").toDouble());
  return out;
}

// dx and dy are the distances from c to the nearest edge of r, each 0 when c lies within that
// span. For example, with r from x 100 to 200 and c.x 80, dx is 20; if c.y is inside, dy is 0, and
// 400 < 576 counts as a hit.
bool hitsSpot(const QRectF& r, const QPointF& c) {
  const double dx = std::max({r.left() - c.x(), 0.0, c.x() - r.right()});
  const double dy = std::max({r.top() - c.y(), 0.0, c.y() - r.bottom()});
  return dx * dx + dy * dy < kSpotRadius * kSpotRadius;
}

// Visits the art, the pressed art and every animation frame, then recurses into the children;
// empty names are skipped so an unset downArt is never reported.
void eachArt(const rt::ArtSpec& a, const std::function<void(const QString&)>& fn) {
  for (const QString& f : QStringList{a.art, a.downArt} + a.animFrames)
    if (!f.isEmpty()) fn(f);
  for (const auto& c : a.children) eachArt(*c, fn);
}

// A single animation frame is a still picture, so only declared motion or two or more frames count
// as movement, here or in any child.
bool moves(const rt::ArtSpec& a) {
  if (a.motion.any() || a.animFrames.size() > 1) return true;
  for (const auto& c : a.children)
    if (moves(*c)) return true;
  return false;
}

// seen makes each shared file resolve and parse once. An ASSERT inside the lambda only leaves the
// lambda, so the loop goes on to the next file. The final count catches a document that loads
// almost empty.
TEST_F(StageLayoutTest, EveryPieceOfArtIsThereAndIsValidSvg) {
  QSet<QString> seen;
  for (const auto& s : doc_->instances) {
    eachArt(*s.art, [&](const QString& file) {
      if (seen.contains(file)) return;
      seen.insert(file);
      const QString path = rt::assets::resolve(file);
      ASSERT_FALSE(path.isEmpty()) << file.toStdString() << " is missing";
      QSvgRenderer svg(path);
      EXPECT_TRUE(svg.isValid()) << file.toStdString() << " does not load";
    });
  }
  EXPECT_GT(seen.size(), 50);
}

// The spots must match the served points one for one and in the same order, with exact coordinate
// equality.
TEST_F(StageLayoutTest, TheBoardArtDrawsASpotOnEveryPointTheServiceServes) {
  const auto points = boardPoints();
  ASSERT_GE(points.size(), 2u);
  QFile f(rt::assets::resolve(QStringLiteral("art/board.svg")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the generated board art is missing";
  std::vector<QPointF> spots;
  QXmlStreamReader xml(&f);
  while (!xml.atEnd()) {
    xml.readNext();
    // Only circles whose id starts with "spot-" are counted; other circles in the art are ignored.
    if (xml.isStartElement() && xml.name() == QLatin1String("circle") &&
        xml.attributes().value("id").startsWith(QLatin1String("spot-")))
      spots.emplace_back(xml.attributes().value("cx").toDouble(), xml.attributes().value("cy").toDouble());
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_EQ(spots.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(spots[i], points[i]) << "spot " << i;
  const auto* board = byArt(QStringLiteral("board.svg"));
  ASSERT_TRUE(board);
  // The board's box must be the whole stage with its origin at (0, 0), so the served coordinates
  // are also stage coordinates.
  EXPECT_EQ(box(*board), QRectF(0, 0, doc_->width, doc_->height)) << "the board art must not be scaled";
}

// Every covering rectangle is checked against every point; with no points the loop checks nothing.
TEST_F(StageLayoutTest, NothingOnTheBoardScreenHidesASpot) {
  const auto points = boardPoints();
  const auto* scorePanel = byArt(QStringLiteral("score-panel.svg"));
  ASSERT_TRUE(scorePanel);
  const QRectF covers[] = {box(get("QuestionBackgroundImg")), box(get("AnswerH")), box(*scorePanel),
                           box(get("GoBtn"))};
  for (const auto& r : covers)
    for (const auto& p : points) EXPECT_FALSE(hitsSpot(r, p)) << "a panel covers the spot at " << p.x() << "," << p.y();
  // The question's picture is placed at (600, 350) inside the panel.
  EXPECT_TRUE(box(get("QuestionBackgroundImg")).contains(QPointF(600, 350)));
}

// Texts, glows, marks and decorations lie over buttons and clouds; taps must go through them.
TEST_F(StageLayoutTest, WhatOnlyShowsSomethingLetsTapsThrough) {
  // These three text fields are the only named texts allowed to take taps.
  const QSet<QString> tapped{"option1Txt", "option2Txt", "option3Txt"};
  for (const auto& s : doc_->instances) {
    // Unnamed instances are identified by their paint index in failure messages.
    const std::string who = s.name.isEmpty() ? "decoration " + std::to_string(s.index) : s.name.toStdString();
    if (s.name.isEmpty()) {
      // An unnamed Shape passes whether or not it takes the mouse; any other unnamed instance must
      // not.
      EXPECT_TRUE(s.kind == QLatin1String("Shape") || !s.mouseEnabled) << who << " would swallow taps";
    } else if (s.kind == QLatin1String("TextField") && !tapped.contains(s.name)) {
      EXPECT_FALSE(s.mouseEnabled) << who << " would swallow taps meant for what lies below";
    }
  }
  // These are checked whatever their kind, because they lie over things that are tapped.
  for (const char* n : {"p1hImg", "p2hImg", "p3hImg", "p4hImg", "QuizH", "ActionH", "OneHourH", "TenQuestionsH",
                        "Yellowh", "Redh", "Blueh", "Greenh", "UsedYellowImg", "UsedRedImg", "UsedBlueImg",
                        "UsedGreenImg", "WinnerH", "GameOverImg", "loadQuestionImg", "IntroAnimationImg"})
    EXPECT_FALSE(get(n).mouseEnabled) << n;
}

// Paint order is the instance index: the lower index is painted first and ends up below.
TEST_F(StageLayoutTest, PaintOrderKeepsWhatMattersOnTop) {
  // Reports a failure naming both instances, so a broken pair is easy to find.
  const auto below = [](const char* a, const char* b) {
    EXPECT_LT(get(a).index, get(b).index) << a << " should be painted below " << b;
  };
  const std::pair<const char*, const char*> pairs[] = {
      {"p1hImg", "Player1Img"}, {"p4hImg", "Player4Img"}, {"QuizH", "QuizBtn"}, {"ActionH", "ActionBtn"},
      {"OneHourH", "OneHourBtn"}, {"TenQuestionsH", "TenQuestionsBtn"}, {"GameConfigurationImg", "p1hImg"},
      {"Blueh", "BigBlueImg"}, {"Yellowh", "BigYellowImg"}, {"BigRedImg", "UsedRedImg"}, {"BigGreenImg", "UsedGreenImg"},
      {"option1Txt", "BlockerImg"}, {"option3Txt", "BlockerImg"}, {"option3Txt", "Blocker2Img"}, {"Blocker2Img", "n1"},
      {"Blocker2Img", "n10"}, {"AnswerH", "option1Txt"}, {"WinnerH", "questionTxt"}, {"QuestionBackgroundImg", "GameOverImg"},
      {"BlueB", "Cloud"}, {"RedB", "Cloud2"}, {"Cloud", "CloudTxt"}, {"Cloud2", "CloudTxt"}, {"Cloud2", "InGameOptionsImg"},
      {"InGameOptionsImg", "PauseGameBtn"}, {"NotificationImg", "InsertPackBtn"}, {"NotificationImg", "CloseNotificationBtn"},
      {"NotificationImg", "DynamicTxt"}, {"loadImg", "AnimationImg"}};
  for (const auto& [a, b] : pairs) below(a, b);
  // The notification panel and the busy indicator lie above every screen's own instances.
  const int panel = get("NotificationImg").index;
  // Relies on instances being stored in index order: the loop stops at the panel and looks for the
  // busy indicator only below it.
  for (const auto& s : doc_->instances) {
    // Instances from the panel's index onward are not checked.
    if (s.index >= panel) break;
    EXPECT_FALSE(s.name == QLatin1String("loadImg") || s.name == QLatin1String("AnimationImg"));
  }
  // The busy indicator must also lie above the notification's own text.
  EXPECT_GT(get("loadImg").index, get("DynamicTxt").index);
}

// Only visible instances on frame 2 are checked; hidden ones may animate.
TEST_F(StageLayoutTest, TheSignInScreenIsStillWhenIdle) {
  for (const auto& s : doc_->instances) {
    if (s.onFrame(2) && s.visible) {
      EXPECT_FALSE(moves(*s.art)) << (s.name.isEmpty() ? "a decoration" : s.name.toStdString())
                                  << " moves on the sign-in screen";
    }
  }
}

// Visibility is the document's starting value, before any code runs.
TEST_F(StageLayoutTest, WhatTheCodeShowsLaterStartsHiddenOrParked) {
  for (const char* n : {"NotificationImg", "CloseNotificationBtn", "loadImg", "AnimationImg", "BackBtn",
                        "GameConfigurationImg", "Player1Img", "Player4Img", "QuizBtn", "ActionBtn", "TenQuestionsBtn",
                        "OneHourBtn", "GameConfigurationCloseBtn", "p1hImg", "p2hImg", "QuizH", "ActionH", "OneHourH",
                        "TenQuestionsH", "Yellowh", "Greenh", "UsedRedImg", "UsedBlueImg", "InGameOptionsImg",
                        "PauseGameBtn", "StopGameBtn", "CancelBtn", "QuestionBackgroundImg", "loadQuestionImg",
                        "AnswerH", "BlockerImg", "Blocker2Img", "Alien1", "AlienHappy", "AlienSuperHappy", "AlienJumping",
                        "AlienJumping2", "AlienWand", "AlienSparkles", "AlienTsk", "General", "Incorrect1",
                        "GameOverImg", "WinnerH", "Cloud", "Cloud2"})
    EXPECT_FALSE(get(n).visible) << n << " should start hidden";
  for (const char* n : {"NewGameBtn", "HighScoresBtn", "CreditsBtn", "LogOutBtn", "ChangePassword5Btn", "BtnWeblink",
                        "BigWorldImg", "SurfingAlienImg", "GoBtn", "MenuBtn", "SkipIntroBtn", "LoginBtn",
                        "InsertPlayerNameBtn", "PlayerNameImg", "BigBlueImg", "DynamicTxt", "CloudTxt"})
    EXPECT_TRUE(get(n).visible) << n << " should start shown";
  // Colours nobody plays keep their document place for the whole game: off the stage.
  for (const char* n : {"BlueB", "YellowB", "GreenB", "RedB", "BlueM", "YellowM", "GreenM", "RedM", "BlueS", "YellowS",
                        "GreenS", "RedS", "Cloud", "Cloud2", "CloudTxt", "Blocker2Img", "questionTxt", "n1", "n10"})
    EXPECT_LE(get(n).x, kOff) << n;
  // The notification text is parked further out than the others, at -600 or less, and starts with
  // no text.
  EXPECT_LE(get("DynamicTxt").x, -600);
  EXPECT_TRUE(get("DynamicTxt").text.isEmpty());
}

// Ten buttons in two rows of five: n1..n5 and n6..n10 share the columns in xs, so n7 goes to xs[1]
// = 288. The pad is placed at x 230, and each button keeps its document y.
TEST_F(StageLayoutTest, TheRatingRoundFitsItsPad) {
  const double xs[] = {236, 288, 350, 410, 472};
  const QRectF pad = boxAt(get("Blocker2Img"), 230, get("Blocker2Img").y);
  std::vector<QRectF> buttons;
  for (int i = 1; i <= 10; ++i) {
    const auto& b = get(("n" + std::to_string(i)).c_str());
    buttons.push_back(boxAt(b, xs[(i - 1) % 5], b.y));
    EXPECT_TRUE(pad.contains(buttons.back())) << "n" << i << " sticks out of the rating pad";
  }
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(buttons[i].intersects(buttons[j])) << "n" << i + 1 << " overlaps n" << j + 1;
  // n1 and n6 share a column, so their rows must differ in y.
  EXPECT_NE(get("n1").y, get("n6").y);
  const auto& prompt = get("option3Txt");
  // Trimming 200 from the right requires only the prompt's start to lie in the pad; its tail may
  // run past the pad.
  EXPECT_TRUE(pad.contains(boxAt(prompt, 230, prompt.y).adjusted(0, 0, -200, 0))) << "the prompt starts outside the pad";
  for (const auto& b : buttons) EXPECT_FALSE(b.intersects(boxAt(prompt, 230, prompt.y))) << "a button covers the prompt";
}

// The option lines are placed at x 150 with their document y, and each must lie inside both its
// backdrop and the blocker.
TEST_F(StageLayoutTest, TheQuestionPanelHoldsItsLines) {
  const QRectF panel = box(get("QuestionBackgroundImg"));
  std::vector<QRectF> options;
  for (const char* n : {"option1Txt", "option2Txt", "option3Txt"}) {
    options.push_back(boxAt(get(n), 150, get(n).y));
    EXPECT_TRUE(box(get("AnswerH")).contains(options.back())) << n << " lies outside its backdrop";
    EXPECT_TRUE(box(get("BlockerImg")).contains(options.back())) << "the blocker leaves part of " << n << " open";
  }
  // Only neighbouring options are checked against each other.
  for (size_t i = 0; i + 1 < options.size(); ++i) EXPECT_FALSE(options[i].intersects(options[i + 1]));
  for (const char* n : {"questionTxt", "PlayerTurnTxt"}) {
    const QRectF r = boxAt(get(n), 150, get(n).y);
    EXPECT_TRUE(panel.contains(r)) << n;
    for (const auto& o : options) EXPECT_FALSE(r.intersects(o)) << n << " runs into the options";
  }
  // The aliens stand in the panel, clear of the lines and of the picture at (600, 350).
  for (const char* n : {"Alien1", "AlienHappy", "AlienWand", "AlienTsk", "General", "Incorrect1"}) {
    const QRectF a = box(get(n));
    EXPECT_TRUE(panel.contains(a)) << n;
    EXPECT_LT(a.bottom(), 350) << n << " stands where the picture goes";
    // The y of 0 does not matter here; only the question's right edge is used.
    EXPECT_GT(a.left(), boxAt(get("questionTxt"), 150, 0).right()) << n << " covers the question";
  }
}

// The text is tried at its document y and at y 280, always at x 280. Only its upper half must stay
// inside the panel, but none of it may touch the close button.
TEST_F(StageLayoutTest, TheNotificationPanelHoldsItsTextTheListAndItsButtons) {
  const QRectF panel = box(get("NotificationImg"));
  const auto& text = get("DynamicTxt");
  const QRectF close = box(get("CloseNotificationBtn"));
  for (double y : {text.y, 280.0}) {
    const QRectF r = boxAt(text, 280, y);
    EXPECT_TRUE(panel.contains(r.adjusted(0, 0, 0, -r.height() / 2))) << "the text at y " << y << " leaves the panel";
    EXPECT_FALSE(r.intersects(close)) << "the close button covers the text at y " << y;
  }
  EXPECT_TRUE(panel.contains(close));
  // The list's place comes from the stage centre: x = width / 2 - 224 and y = height / 2 - 125,
  // 460 wide and 200 high.
  const QRectF list(doc_->width / 2 - 224, doc_->height / 2 - 125, 460, 200);
  EXPECT_TRUE(panel.contains(list)) << "the category list hangs over the panel's edge";
  const QRectF done = box(get("InsertPackBtn"));
  EXPECT_TRUE(panel.contains(done));
  EXPECT_FALSE(done.intersects(list)) << "the list covers its own close button";
}

TEST_F(StageLayoutTest, MessageTextsSitInsideTheirClouds) {
  // Cloud's text goes to cloud + (-45, -25), Cloud2's to cloud + (-95, -60).
  const auto& t = get("CloudTxt");
  // These boxes are in the art's own coordinates, relative to the registration point, so the
  // offsets are applied to the text box alone.
  const QRectF text = t.art->box;
  EXPECT_TRUE(get("Cloud").art->box.contains(text.translated(-45, -25)));
  EXPECT_TRUE(get("Cloud2").art->box.contains(text.translated(-95, -60)));
  // The coin sits at cloud + (-100, 100), or cloud2 + (150, 100): beside the cloud, not under its text.
  EXPECT_FALSE(text.translated(-45, -25).contains(QPointF(-100, 100)));
  EXPECT_FALSE(text.translated(-95, -60).contains(QPointF(150, 100)));
}

// There are four rows, 20 apart. For slot 3 the marker is at (350, 600) and the label at (375,
// 588); the label may hang 6 units below the panel.
TEST_F(StageLayoutTest, TheScorePanelHoldsEveryRow) {
  const auto* scorePanel = byArt(QStringLiteral("score-panel.svg"));
  ASSERT_TRUE(scorePanel);
  const QRectF panel = box(*scorePanel);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_TRUE(panel.contains(boxAt(get("BlueM"), 350, 540 + 20 * slot))) << "marker " << slot;
    EXPECT_TRUE(panel.contains(boxAt(get("BlueS"), 375, 528 + 20 * slot).adjusted(0, 0, 0, -6))) << "label " << slot;
  }
}

}  // namespace
