// The high-score screen: the table of the best scores.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Errors.h"
#include "utils/Trace.h"

namespace torvex {

namespace {
constexpr int kShownRows = 5;
}  // namespace

// Starts with five empty rows. DisplayResultGetHighScores stops at the first empty row, so nothing
// is shown until a reply fills them.
void MainTimeline::frame10() { HighScoresArr = Rows(kShownRows, Row{}); }

void MainTimeline::GetHighScores() {
  const rt::XML request = GetHighScoresRq(LoginUserID);
  // The reply reaches GetHighScoresResponse through the exchange dispatcher.
  sendGameRequest(QStringLiteral("GetHighScores"), request);
}

rt::XML MainTimeline::GetHighScoresRq(const QString& userId) {
  return gameRequest(QStringLiteral("GetHighScoresRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::GetHighScoresResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("High Scores!"));
  // readGameReply gives the reply's result code, the reply element and its namespace.
  const auto r = readGameReply(reply, QStringLiteral("GetHighScoresRs"));
  // The count traced here includes the trailing ResultSet, one more than the records read.
  rt::trace(QStringLiteral("node length : ") + QString::number(r.element.elementCount()));
  // Every child but the last (the ResultSet) is taken for a record.
  for (int i = 0; i < r.element.elementCount() - 1; ++i) {
    const rt::XML record = r.element.child(r.service, QStringLiteral("PlayerScore"), i);
    // Stops the whole reply when a record is missing, so the table is left partly updated up to
    // that record.
    if (record.isNull()) throw rt::TypeError("GetHighScoresRs holds fewer PlayerScore records than it has children");
    const QString name = record.child(r.service, QStringLiteral("PlayerName")).text();
    const QString score = record.child(r.service, QStringLiteral("Score")).text();
    rt::trace(name);
    rt::trace(score);
    // Record i overwrites row i, and any extra record is appended. Rows beyond the reply's record
    // count keep what they held before.
    if (i < HighScoresArr.size()) HighScoresArr[i] = Row{name, score};
    else HighScoresArr.append(Row{name, score});
    rt::trace(QStringLiteral("Name:") + name);
    rt::trace(QStringLiteral("Score:") + score);
  }
  rt::trace(QStringLiteral("before"));
  // Shown only after every record is stored, and the reply's code decides whether the labels
  // change at all.
  DisplayResultGetHighScores(r.code);
}

void MainTimeline::DisplayResultGetHighScores(const QString& code) {
  // "R00" is the only code that updates the table. Any other code leaves every label as it was.
  if (code != QLatin1String("R00")) {
    rt::trace(QStringLiteral("'Get High Scores' is not successful."));
    return;
  }
  rt::trace(QStringLiteral("loop starting"));
  const std::shared_ptr<rt::TextField> names[kShownRows] = {nameLbl1, nameLbl2, nameLbl3, nameLbl4, nameLbl5};
  const std::shared_ptr<rt::TextField> scores[kShownRows] = {scoreLbl1, scoreLbl2, scoreLbl3, scoreLbl4, scoreLbl5};
  for (int i = 0; i < kShownRows; ++i) {
    // Stops at the first missing or empty row, so the labels from that row on keep their previous
    // text.
    if (i >= HighScoresArr.size() || HighScoresArr[i].isEmpty()) break;
    const QString name = HighScoresArr[i].value(0).toString();
    const QString score = HighScoresArr[i].value(1).toString();
    rt::trace(QStringLiteral("Name:") + name);
    rt::trace(QStringLiteral("Name:") + score);
    names[i]->text = name;
    rt::trace(QStringLiteral("1"));
    scores[i]->text = score;
    rt::trace(QStringLiteral("2"));
    rt::trace(QStringLiteral("loop ending"));
  }
}

}  // namespace torvex
