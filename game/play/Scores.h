#pragma once
// Scores and the final ranking, apart from the stage so they can be checked on their own.
// A row is [name, coin colour, score], as the players' rows hold them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace torvex::scores {

// A score, a question's points or a category id read as a whole number the way numeric text
// converts: blanks around the digits are ignored, a fraction is cut toward zero, and an empty,
// missing or non-numeric value is 0. Values beyond the range of int are held at its ends.
int wholeNumber(const QVariant& value);

// The score after `points` are added: both read as whole numbers, the sum a number (so "0" and
// "10" give 10, never "010").
int add(const QVariant& score, const QVariant& points);

// Ranks the first n rows in place by exchange: for i from 1 to n - 1 and j from 0 to n - 2, rows
// i and j swap whole when score(i) >= score(j). Scores end highest first; because equal scores
// swap too, ties end in the exchanges' order (two: second, first; four: fourth, first, second,
// third).
void rankByExchange(QList<QVariantList>& rows, int n);

// The ranking's lines for the first n ranked rows, one per player: the place, the name, the
// score and the main questions each player answered (questionsClicks / n rounded up).
QStringList rankingLines(const QList<QVariantList>& ranked, int n, int questionsClicks);

}  // namespace torvex::scores
