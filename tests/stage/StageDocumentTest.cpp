// The authoring document against the game's code: every instance the code names is there, on
// the frames where the code reaches it, of the kind the code expects; and a screenshot of every
// screen for people to look at.

#include "StageDriver.h"

#include "display/Stage.h"
#include "display/StageDocument.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using torvex::testing::StageDriver;

// One row of the table: the instance names and every frame on which each of them must be present.
struct Where {
  QStringList names;
  std::set<int> frames;
};

// Both ends are included, so range(1, 12) gives the twelve frames 1 to 12; when a is greater than
// b the set is empty.
std::set<int> range(int a, int b) {
  std::set<int> s;
  for (int f = a; f <= b; ++f) s.insert(f);
  return s;
}

// Counts from 1 to n with the tail after each number, so numbered("n", 3) gives n1, n2, n3; when n
// is zero or less the list is empty.
QStringList numbered(const QString& stem, int n, const QString& tail = {}) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << stem + QString::number(i) + tail;
  return out;
}

// Where the code reaches each instance: the frame whose script or handlers touch it.
const std::vector<Where>& whereTheCodeUsesThem() {
  // Built once on the first call and then kept. The first row holds what is on all twelve frames;
  // the frame 6 row adds the ten rating buttons n1 to n10, and the frame 10 row the five nameLbl
  // and five scoreLbl rows.
  static const std::vector<Where> w{
      {{"TheMainbg", "NotificationImg", "CloseNotificationBtn", "DynamicTxt"}, range(1, 12)},
      {{"IntroAnimationImg"}, {1}},
      {{"SkipIntroBtn"}, {12}},
      {{"BackBtn", "loadImg", "AnimationImg"}, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{"EmailAddressTxtBx1", "PasswordTxtBx1", "LoginBtn", "SignUpNowBtn", "IForgotMyPasswordLbl", "BtnWeblink2"}, {2}},
      {{"EmailAddressTxtBx2", "SendPasswordBtn"}, {3}},
      {{"EmailAddressTxtBx3", "PasswordTxtBx2", "ReEnterPasswordTxtBx", "SignMeUpDalvaneBtn"}, {4}},
      {{"NewGameBtn", "HighScoresBtn", "CreditsBtn", "LogOutBtn", "ChangePassword5Btn", "BtnWeblink", "BigWorldImg",
        "SurfingAlienImg", "GameConfigurationImg", "Player1Img", "Player2Img", "Player3Img", "Player4Img", "QuizBtn",
        "ActionBtn", "TenQuestionsBtn", "OneHourBtn", "GameConfigurationCloseBtn", "p1hImg", "p2hImg", "p3hImg",
        "p4hImg", "QuizH", "ActionH", "OneHourH", "TenQuestionsH"},
       {5}},
      {{"InsertPlayerNameLbl", "InsertPlayerNameBtn", "PlayerNameImg", "BigYellowImg", "BigRedImg", "BigBlueImg",
        "BigGreenImg", "Yellowh", "Redh", "Blueh", "Greenh", "UsedYellowImg", "UsedRedImg", "UsedBlueImg",
        "UsedGreenImg"},
       {8}},
      {QStringList{"InsertPackBtn", "Cloud", "Cloud2", "CloudTxt", "questionTxt", "option1Txt", "option2Txt",
                   "option3Txt", "GoBtn", "MenuBtn", "InGameOptionsImg", "PauseGameBtn", "StopGameBtn", "CancelBtn",
                   "BlueB", "YellowB", "GreenB", "RedB", "BlueM", "YellowM", "GreenM", "RedM", "BlueS", "YellowS",
                   "GreenS", "RedS", "PlayerTurnTxt", "QuestionBackgroundImg", "loadQuestionImg", "AnswerH",
                   "Alien1", "BlockerImg", "Blocker2Img", "AlienHappy", "AlienSparkles", "AlienSuperHappy",
                   "AlienJumping", "AlienWand", "AlienJumping2", "General", "Incorrect1", "AlienTsk", "GameOverImg",
                   "WinnerH"} +
           numbered("n", 10),
       {6}},
      {numbered("nameLbl", 5) + numbered("scoreLbl", 5), {10}},
  };
  return w;
}

class StageDocumentTest : public ::testing::Test {
 protected:
  // The driver is started before each test body, so game() and main() refer to a running stage.
  void SetUp() override { driver.start(); }
  StageDriver driver;
};

TEST_F(StageDocumentTest, EveryInstanceTheCodeNamesLiesOnTheFramesWhereItIsUsed) {
  // find gives null for a name the document lacks, and ASSERT ends the test there because the
  // frame checks dereference the entry.
  const auto& doc = *driver.game().document();
  // Every name in the table is collected, so the second loop can check the other direction: that
  // each bound name is listed.
  QSet<QString> listed;
  for (const auto& w : whereTheCodeUsesThem()) {
    for (const auto& name : w.names) {
      listed.insert(name);
      const rt::InstanceSpec* entry = doc.find(name);
      ASSERT_TRUE(entry) << name.toStdString() << " is missing from the stage document";
      for (int f : w.frames) EXPECT_TRUE(entry->onFrame(f)) << name.toStdString() << " is not on frame " << f;
    }
  }
  // Binding checked the kinds at start-up; here, that no bound name escapes the table.
  for (const auto& name : driver.main().boundNames())
    EXPECT_TRUE(listed.contains(name)) << name.toStdString() << ": say where the code uses it";
}

TEST_F(StageDocumentTest, EachScreenLooksAsItStartsAndAsItIsPlayed) {
  auto& main = driver.main();
  for (int frame = 1; frame <= 12; ++frame) {
    main.gotoAndStop(frame);
    // The frame number is padded to two digits, so frame 5 becomes "frame-05" and the files sort
    // in frame order.
    EXPECT_FALSE(driver.screenshot(QStringLiteral("frame-%1").arg(frame, 2, 10, QLatin1Char('0'))).isEmpty());
  }

  // The new-game panel open over the main menu, as the new-game reply leaves it.
  main.gotoAndStop(5);
  // The instances are shared_ptr members, so the list holds their addresses and (*o)-> reaches
  // each instance.
  for (auto* o : {&main.NewGameBtn, &main.HighScoresBtn, &main.CreditsBtn, &main.LogOutBtn, &main.BtnWeblink})
    (*o)->visible = false;
  main.BigWorldImg->visible = false;
  main.SurfingAlienImg->visible = false;
  // Of the highlight images, only p1hImg, QuizH and OneHourH are turned on, one in each row of
  // choices.
  for (auto* o : {&main.GameConfigurationImg, &main.Player1Img, &main.Player2Img, &main.Player3Img, &main.Player4Img,
                  &main.QuizBtn, &main.ActionBtn, &main.TenQuestionsBtn, &main.OneHourBtn,
                  &main.GameConfigurationCloseBtn, &main.p1hImg, &main.QuizH, &main.BackBtn})
    (*o)->visible = true;
  main.OneHourH->visible = true;
  driver.screenshot(QStringLiteral("frame-05-new-game-panel"));

  // The board with the category list's backdrop.
  main.gotoAndStop(6);
  main.NotificationImg->visible = true;
  driver.screenshot(QStringLiteral("frame-06-category-backdrop"));
  // Hidden again, because the next shots on frame 6 change only what differs from the last shot
  // and would otherwise still show it.
  main.NotificationImg->visible = false;

  // A question on the board.
  main.BlueB->x = 400;
  main.BlueB->y = 175;
  main.PlayerTurnTxt->text = QStringLiteral("- Ada's Turn -");
  main.QuestionBackgroundImg->visible = true;
  main.loadQuestionImg->visible = true;
  main.AnswerH->visible = true;
  main.Alien1->visible = true;
  main.GoBtn->visible = false;
  const std::pair<std::shared_ptr<rt::TextField>*, QString> lines[] = {
      {&main.questionTxt, QStringLiteral("Which planet is known as the Red Planet?")},
      {&main.option1Txt, QStringLiteral(" A   Venus")},
      {&main.option2Txt, QStringLiteral(" B   Mars")},
      {&main.option3Txt, QStringLiteral(" C   Jupiter")}};
  for (const auto& [field, text] : lines) {
    (*field)->x = 150;
    (*field)->text = text;
  }
  driver.screenshot(QStringLiteral("frame-06-question"));

  // A rating round: the prompt, the blocker and the ten rating buttons.
  main.questionTxt->text = QStringLiteral("Do your best robot dance!");
  // Fields are hidden by moving them to x -400, off the left edge, rather than through visible;
  // the ranking shows them again by setting x back to 150.
  main.option1Txt->x = -400;
  main.option2Txt->x = -400;
  main.AnswerH->visible = false;
  main.option3Txt->x = 230;
  main.option3Txt->text = QStringLiteral("Rate the response above.");
  main.Blocker2Img->x = 230;
  main.Blocker2Img->visible = true;
  // Two rows of five buttons share the same five x positions; only x is set here, so each button's
  // y comes from the document.
  const double xs[] = {236, 288, 350, 410, 472, 236, 288, 350, 410, 472};
  std::shared_ptr<rt::SimpleButton>* rating[] = {&main.n1, &main.n2, &main.n3, &main.n4, &main.n5,
                                                 &main.n6, &main.n7, &main.n8, &main.n9, &main.n10};
  for (int i = 0; i < 10; ++i) (*rating[i])->x = xs[i];
  driver.screenshot(QStringLiteral("frame-06-rating"));

  // The ranking at the end of the game.
  for (auto* r : rating) (*r)->x = -400;
  main.Blocker2Img->visible = false;
  main.Alien1->visible = false;
  main.AlienHappy->visible = true;
  main.GameOverImg->visible = true;
  main.WinnerH->visible = true;
  main.BlockerImg->visible = true;
  main.AnswerH->visible = true;
  main.BackBtn->visible = true;
  // The ranking reuses the question field and the three option fields as its four rows.
  const std::pair<std::shared_ptr<rt::TextField>*, QString> ranking[] = {
      {&main.questionTxt, QStringLiteral(" 1    Ada      42 Points.  Answered:  10")},
      {&main.option1Txt, QStringLiteral(" 2    Bob       30 Points.  Answered: 10")},
      {&main.option2Txt, QStringLiteral(" 3    Cy       12 Points.  Answered: 10")},
      {&main.option3Txt, QStringLiteral(" 4    Dee       5 Points.  Answered: 10")}};
  for (const auto& [field, text] : ranking) {
    (*field)->x = 150;
    (*field)->text = text;
  }
  driver.screenshot(QStringLiteral("frame-06-ranking"));
}

}  // namespace
