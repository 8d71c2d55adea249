/*
 * Turns loosely typed scores, points and ids into ints and builds the final ranking from them.
 * Each reading goes through wholeNumber, and every result passes through clampToInt, so no input
 * can make the arithmetic overflow. rankByExchange reorders rows in place before rankingLines
 * formats them, so rankingLines expects rows already ranked.
 */
#include "Scores.h"

#include <cmath>
#include <limits>
#include <utility>

namespace torvex::scores {

namespace {

int clampToInt(double v) {
  // Infinities and NaN become 0 rather than being clamped.
  if (!std::isfinite(v)) return 0;
  // Cuts toward zero before the range checks. For example, 12.9 becomes 12 and -3.7 becomes -3.
  v = std::trunc(v);
  // Holds values at the ends of int's range. For example, 1e12 becomes 2147483647.
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(v);
}

}  // namespace

int wholeNumber(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return 0;
  // Text is trimmed before parsing, so " 7 " gives 7 and "abc" gives 0. Other types go through
  // QVariant's own numeric conversion.
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? clampToInt(v) : 0;
  }
  bool ok = false;
  const double v = value.toDouble(&ok);
  return ok ? clampToInt(v) : 0;
}

int add(const QVariant& score, const QVariant& points) {
  // Each side is clamped on its own, and then the double sum is clamped again. For example, int's
  // maximum plus 1 stays at int's maximum.
  return clampToInt(double(wholeNumber(score)) + double(wholeNumber(points)));
}

void rankByExchange(QList<QVariantList>& rows, int n) {
  // Limits n to the number of rows. An n of 0 or 1 leaves the rows as they are.
  n = std::min(n, int(rows.size()));
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < n - 1; ++j)
      if (wholeNumber(rows[i].value(2)) >= wholeNumber(rows[j].value(2))) std::swap(rows[i], rows[j]);
}

QStringList rankingLines(const QList<QVariantList>& ranked, int n, int questionsClicks) {
  QStringList lines;
  // Returns no lines when n is below 1, which also keeps the division below from dividing by zero.
  if (n < 1) return lines;
  // The same count goes on every line. For example, 7 clicks across 2 players is ceil(3.5), which
  // is 4.
  const QString answered = QString::number(qint64(std::ceil(double(questionsClicks) / double(n))));
  for (int k = 0; k < n && k < ranked.size(); ++k) {
    const QString name = ranked[k].value(0).toString();
    const QString score = ranked[k].value(2).toString();
    const QString place = QLatin1Char(' ') + QString::number(k + 1) + QStringLiteral("    ");
    // The first place has one space fewer before the score and one more after "Answered:" than the
    // other lines.
    if (k == 0)
      lines << place + name + QStringLiteral("      ") + score + QStringLiteral(" Points.  Answered:  ") + answered;
    else
      lines << place + name + QStringLiteral("       ") + score + QStringLiteral(" Points.  Answered: ") + answered;
  }
  return lines;
}

}  // namespace torvex::scores
