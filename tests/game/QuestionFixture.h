#pragma once
// A game on the board screen with a question on it, as setup and the question display leave
// them, so that answers, follow-up rounds and the end of a game can be played through the stage.

#include "FakeService.h"
#include "StageDriver.h"

#include "display/Loader.h"
#include "display/Stage.h"

#include <QBuffer>
#include <QImage>

namespace torvex::testing {

// One question set as the question reply carries it: per option A, B, C the flag and the answer
// of the main, the redemption and the bonus question, and the follow-up texts and points.
struct QuestionSet {
  QString question = QStringLiteral("Which planet is called the red one?");
  QString points = QStringLiteral("10");
  QStringList flags = {"true", "false", "false"};
  QStringList answers = {"Mars", "Venus", "Neptune"};
  QString redemptionQuestion = QStringLiteral("Which planet has the great red spot?");
  QString redemptionPoints = QStringLiteral("4");
  QStringList redemptionFlags = {"false", "true", "false"};
  QStringList redemptionAnswers = {"Saturn", "Jupiter", "Mercury"};
  QString bonusQuestion = QStringLiteral("How many moons has Mars?");
  QString bonusQuestionPoints = QStringLiteral("6");
  QStringList bonusFlags = {"false", "false", "true"};
  QStringList bonusAnswers = {"None", "One", "Two"};
  QString bonusAction = QStringLiteral("Hum the tune of a space film.");
  QString bonusPoints = QStringLiteral("50");
  QString redemptionAction = QStringLiteral("Walk like an astronaut on the moon.");
  QString redemptionActionPoints = QStringLiteral("40");
};

// A board of one point, as the fake answers the board screen's request.
inline std::string fakeBoardReply() {
  return FakeService::reply(FakeService::game(), "GetBoardRs", "R00", "",
                            "<ns2:Board><ns2:X>200</ns2:X><ns2:Y>300</ns2:Y><ns2:Message>Welcome aboard</ns2:Message>"
                            "</ns2:Board>");
}

class QuestionFixture {
 public:
  explicit QuestionFixture(StageDriver& d) : d_(d) {}

  MainTimeline& m() { return d_.main(); }

  // The game as setup leaves it (players with their coins, mode, length, the server's game id),
  // then the board screen entered and its board reply awaited.
  void toBoard(const QStringList& names, bool actions, bool tenques, const QString& gameId = QStringLiteral("g-1")) {
    static const QStringList coins = {"Blue", "Green", "Red", "Yellow"};
    m().GameID = gameId;
    m().Actions = actions;
    m().tenques = tenques;
    m().NumberOfPlayers = int(names.size());
    m().PlayNames = {Row{}, Row{}, Row{}, Row{}};
    for (int i = 0; i < names.size(); ++i) m().PlayNames[i] = Row{names[i], coins[i]};
    m().BackBtn->visible = false;
    m().gotoAndStop(6);
    d_.pumpUntil([&] { return !m().loadImg->visible; });
    m().InsertPackBtn->visible = false;  // as closing the category list leaves it
  }

  // The question on screen for the player: the question set as its reply leaves it, then the
  // game's own question display (Go button hidden by the turn engine before).
  void showQuestion(const QuestionSet& q, int player) {
    MainTimeline& t = m();
    t.CurrentPlayer = player;
    t.GoBtn->visible = false;
    t.Questions.clear();
    for (int k = 0; k < 3; ++k)
      t.Questions.append({q.flags[k], q.answers[k], q.redemptionFlags[k], q.redemptionAnswers[k], q.bonusFlags[k],
                          q.bonusAnswers[k]});
    t.ImageText = QString::fromLatin1(picture().toBase64());
    t.ImageTextBonusQuestion = QString();
    t.ImageTextRedemption = QString();
    t.DisplayResultGetQuestion(QStringLiteral("R00"), q.question, q.points, q.redemptionQuestion, q.redemptionPoints,
                               q.bonusAction, q.bonusPoints, q.bonusQuestion, q.bonusQuestionPoints,
                               q.redemptionAction, q.redemptionActionPoints);
    d_.advance(0);  // the picture is shown once decoded, as a timer event
  }

  // The text field of option k (0 = A).
  static QString optionName(int k) { return QStringLiteral("option%1Txt").arg(k + 1); }

 private:
  // A small picture, so the question looks as it does in play.
  static QByteArray picture() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x22, 0x66));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  StageDriver& d_;
};

}  // namespace torvex::testing
