// Questions: the request, the question set, the question on screen and its picture.

#include "Base64.h"

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "display/Loader.h"
#include "utils/Errors.h"
#include "utils/Trace.h"

namespace torvex {

using rt::listen;

void MainTimeline::GetQuestion(const QString& questionId) {
  const rt::XML request = GetQuestionRq(questionId);
  // Operation names the reply, so the installed dispatcher sends it to GetQuestionResponse.
  Operation = QStringLiteral("GetQuestion");
  // No completion handler of its own: the dispatcher the board request installed reads it.
  post(GameEngineURL, request, true, rt::Listener());
}

rt::XML MainTimeline::GetQuestionRq(const QString& questionId) {
  return gameRequest(QStringLiteral("GetQuestionRq"), {{QStringLiteral("QuestionId"), questionId}});
}

void MainTimeline::GetQuestionResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("GetQuestionResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("GetQuestionRs"));
  const rt::XML set = r.element.child(r.service, QStringLiteral("QuestionSet"));
  const rt::XML redemption = set.child(r.service, QStringLiteral("Redemption"));
  const rt::XML bonus = set.child(r.service, QStringLiteral("BonusQuestion"));

  // One row per option: the main question's flag and answer, then the redemption's, then the bonus's.
  Questions = {};
  for (int k = 0; k < 3; ++k) {
    QStringList row;
    for (const rt::XML& question : {set, redemption, bonus}) {
      // Answer k of each of the three questions goes into row k, so each row ends up with six
      // columns.
      const rt::XML answer = question.child(r.service, QStringLiteral("AnswerSet"), k);
      // A question lacking any of its three answers stops the reply. The message names the missing
      // element, or says the question itself is missing.
      if (answer.isNull())
        throw rt::TypeError(
            "the question set lacks answer " + std::to_string(k + 1) + " of " +
            (question.isNull() ? std::string("a missing question") : question.localName().toStdString()));
      row << answer.child(r.service, QStringLiteral("IsAnswerCorrect")).text()
          << answer.child(r.service, QStringLiteral("Answer")).text();
    }
    Questions.append(row);
  }

  // These picture texts are stored before the code check, so they are replaced even when the reply
  // reports a failure.
  ImageText = set.child(r.service, QStringLiteral("Image")).text();
  ImageTextBonusQuestion = bonus.child(r.service, QStringLiteral("Image")).text();
  ImageTextRedemption = redemption.child(r.service, QStringLiteral("Image")).text();

  const auto value = [&](const QStringList& path) {
    // Every path is read under QuestionSet. For example, {"Redemption", "QuestionPoints"} reads
    // QuestionSet/Redemption/QuestionPoints, the redemption question's points.
    return r.value(QStringList{QStringLiteral("QuestionSet")} + path);
  };
  DisplayResultGetQuestion(r.code, value({QStringLiteral("Question")}), value({QStringLiteral("QuestionPoints")}),
                           value({QStringLiteral("Redemption"), QStringLiteral("Question")}),
                           value({QStringLiteral("Redemption"), QStringLiteral("QuestionPoints")}),
                           value({QStringLiteral("BonusAction")}), value({QStringLiteral("BonusPoints")}),
                           value({QStringLiteral("BonusQuestion"), QStringLiteral("Question")}),
                           value({QStringLiteral("BonusQuestion"), QStringLiteral("QuestionPoints")}),
                           value({QStringLiteral("RedemptionAction")}), value({QStringLiteral("RedemptionPoints")}));
}

// redemptionPoints holds the redemption question's points, while redemptionActionPoints holds the
// RedemptionPoints read directly under QuestionSet.
void MainTimeline::DisplayResultGetQuestion(const QString& code, const QString& question, const QString& questionPoints,
                                            const QString& redemptionQuestion, const QString& redemptionPoints,
                                            const QString& bonusAction, const QString& bonusPoints,
                                            const QString& bonusQuestion, const QString& bonusQuestionPoints,
                                            const QString& redemptionAction, const QString& redemptionActionPoints) {
  // On a failed code the screen and the stored texts stay unchanged, but Questions and the
  // pictures have already been replaced by GetQuestionResponse.
  if (code != QLatin1String("R00")) {
    rt::trace(QStringLiteral("'GetQuestionPack' is not successful."));
    return;
  }
  PlayerTurnTxt->text = turnLine(QString());
  QuestionBackgroundImg->visible = true;
  loadQuestionImg->visible = true;
  AnswerH->visible = true;

  QuestionPoints = questionPoints;
  RedemptionQuestion = redemptionQuestion;
  RedemptionPoints = redemptionPoints;
  BonusAction = bonusAction;
  BonusPoints = bonusPoints;
  BonusQuestion = bonusQuestion;
  BonusQuestionPoints = bonusQuestionPoints;
  RedemptionAction = redemptionAction;
  // Stored for the later rounds: followUpQuestion reads the questions and their points, and
  // actionRound reads the actions.
  RedemptionActionPoints = redemptionActionPoints;

  questionTxt->text = question;
  for (auto* text : {&questionTxt, &option1Txt, &option2Txt, &option3Txt}) (*text)->x = 150;
  const QString letters[] = {QStringLiteral(" A "), QStringLiteral(" B "), QStringLiteral(" C ")};
  std::shared_ptr<rt::TextField>* options[] = {&option1Txt, &option2Txt, &option3Txt};
  // Column 1 is the main question's answer. For example, row 2 shows " C   " followed by that
  // answer.
  for (int k = 0; k < 3; ++k) (*options[k])->text = letters[k] + QStringLiteral("  ") + Questions.value(k).value(1);

  showPicture(ImageText, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5")});

  // Alien1 belongs to the main question. The follow-up rounds show AlienHappy or AlienTsk instead.
  Alien1->visible = true;
}

void MainTimeline::showPicture(const QString& base64, const QStringList& marks) {
  // Traces the step name at position i, if there is one. An empty list or a short list traces
  // nothing at those steps.
  const auto mark = [&](int i) {
    if (!marks.value(i).isEmpty()) rt::trace(marks.value(i));
  };
  mark(0);
  // Decoded before the loader is touched, so the bytes passed to loadBytes are complete.
  const QByteArray picture = decodeToByteArray(base64);
  mark(1);
  mark(2);
  // Hidden until decoded, so the last picture never shows in this one's place, and an empty or
  // unreadable one shows nothing while the question stays answerable.
  loaderImg->visible = false;
  // Visibility is restored only by pictureDecoded, once the loader reports completion.
  loaderImg->contentLoaderInfo().addEventListener(rt::Event::COMPLETE, listen(this, &MainTimeline::pictureDecoded));
  loaderImg->contentLoaderInfo().addEventListener(rt::IOErrorEvent::IO_ERROR,
                                                  listen(this, &MainTimeline::pictureUnreadable));
  loaderImg->loadBytes(picture);
  mark(3);
  // Attached as soon as loading starts. takePictureOff detaches it again.
  addChild(loaderImg);
  mark(4);
  children = true;
  // Every picture is placed at the same point, 600 across and 350 down.
  loaderImg->x = 600;
  loaderImg->y = 350;
}

void MainTimeline::pictureDecoded(rt::Event&) { loaderImg->visible = true; }

// An unreadable picture stays hidden, and the loader's error text is traced.
void MainTimeline::pictureUnreadable(rt::IOErrorEvent& e) {
  loaderImg->visible = false;
  rt::trace(e.text);
}

QString MainTimeline::turnLine(const QString& suffix) const {
  // Builds text such as "- NAME's Turn - Bonus". A CurrentPlayer outside PlayNames gives an empty
  // name through value().
  return QStringLiteral("- ") + PlayNames.value(CurrentPlayer).value(0).toString() + QStringLiteral("'s Turn -") +
         suffix;
}

// Decodes with the BASE64_CHARS alphabet, not a built-in decoder.
QByteArray MainTimeline::decodeToByteArray(const QString& text) { return base64::decode(text, BASE64_CHARS); }

}  // namespace torvex
