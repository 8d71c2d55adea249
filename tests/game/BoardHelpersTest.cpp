// The board's shuffle and the pictures' Base64 decoder, on their own.

#include "game/play/Base64.h"
#include "game/play/Shuffle.h"

#include "utils/Random.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace torvex {
namespace {

// ---- the shuffle --------------------------------------------------------------------------

TEST(Shuffle, PlacesEveryRowOnceWhateverTheSource) {
  // A fixed seed makes the rt::random source repeat from run to run.
  rt::seedRandom(7);
  // The sources cover the real generator, both ends of [0, 1) and 1.0, which falls just outside
  // that range.
  const std::function<double()> sources[] = {
      rt::random, [] { return 0.0; }, [] { return 0.999999999; },
      [] { return 1.0; }};  // 1.0 is out of range, yet must not reach past the end
  for (const auto& source : sources) {
    for (int n : {0, 1, 2, 5, 24, 1000}) {
      SCOPED_TRACE(n);
      // Sorting and then finding k at each place k proves a permutation of 0..n-1; for n = 0 the
      // list must be empty.
      QList<int> positions = board::shufflePositions(n, source);
      ASSERT_EQ(positions.size(), n);
      std::sort(positions.begin(), positions.end());
      for (int k = 0; k < n; ++k) EXPECT_EQ(positions[k], k);
    }
  }
}

TEST(Shuffle, EveryOrderOfThreePointsTurnsUpInRoughlyEqualShare) {
  rt::seedRandom(20150105);
  constexpr int rounds = 60000;
  std::map<QList<int>, int> seen;
  // Three positions have 6 orders, so 60000 rounds expect 10000 of each, and EXPECT_NEAR allows
  // 1000 either way.
  for (int i = 0; i < rounds; ++i) ++seen[board::shufflePositions(3, rt::random)];
  // All six orders must turn up at least once.
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen)
    EXPECT_NEAR(count, rounds / 6, rounds / 6 / 10) << order[0] << order[1] << order[2];
}

// ---- the decoder -----------------------------------------------------------------------------

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");

// One decoder case: its label for SCOPED_TRACE, the input text and the bytes expected.
struct DecodeCase {
  const char* name;
  QString text;
  QByteArray bytes;
};

TEST(Base64, DecodesWholeGroupsAndSkipsWhatIsNotBase64) {
  // Each group of four characters gives three bytes, or fewer when padded: "TQ==" gives "M".
  // Characters outside the alphabet are skipped.
  const DecodeCase cases[] = {
      {"two pads give one byte", "TQ==", "M"},
      {"one pad gives two bytes", "TWE=", "Ma"},
      {"a full group gives three bytes", "TWFu", "Man"},
      {"a group and a group with one pad", "TWFuTWE=", "ManMa"},
      {"empty", "", ""},
      {"high bits", "//79", QByteArray("\xff\xfe\xfd", 3)},
      {"line breaks and blanks are skipped", "TW\r\nFu T\tWE=\n", "ManMa"},
      {"an incomplete last group is ignored", "TWFuTW", "Man"},
      {"only junk", "!!@@ é中~", ""},
      {"a pad first gives nothing for its group", "=TWFTWFu", "Man"},
      {"a pad in the middle ends that group only", "TQ==TWFu", "MMan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base64::decode(c.text, kAlphabet), c.bytes);
  }
}

TEST(Base64, AgreesWithTheStandardOnAPictureSizedText) {
  QByteArray bytes(30000, Qt::Uninitialized);
  // Fills 7500 quint32 words, which is all 30000 bytes, from a fixed seed 3.
  QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  // 30000, 29999 and 29998 leave remainders 0, 2 and 1 modulo 3, so the text ends with no pad, one
  // '=' and two '='.
  for (int cut : {30000, 29999, 29998}) {
    const QByteArray part = bytes.left(cut);
    QString text = QString::fromLatin1(part.toBase64());
    EXPECT_EQ(base64::decode(text, kAlphabet), part) << cut;
    // A break goes in after every 76 characters: the next insert is 78 on, 76 characters plus the
    // two just inserted.
    for (qsizetype at = 76; at < text.size(); at += 78) text.insert(at, QStringLiteral("\r\n"));  // as mail wraps it
    EXPECT_EQ(base64::decode(text, kAlphabet), part) << cut;
  }
}

TEST(Base64, ReadsValuesFromTheAlphabetItIsGiven) {
  // The URL-safe alphabet: '-' and '_' count, '+' and '/' are skipped.
  const QString urlSafe = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=");
  // In this alphabet '-' is 62 and '_' is 63, so the bits 111110 111111 111110 111111 give the
  // bytes fb ff bf.
  EXPECT_EQ(base64::decode(QStringLiteral("-_-_"), urlSafe), QByteArray("\xfb\xff\xbf", 3));
  EXPECT_EQ(base64::decode(QStringLiteral("+/+/"), urlSafe), QByteArray());
  // With an empty alphabet every character is skipped, so nothing is decoded.
  EXPECT_EQ(base64::decode(QStringLiteral("TWFu"), QString()), QByteArray());
}

}  // namespace
}  // namespace torvex
