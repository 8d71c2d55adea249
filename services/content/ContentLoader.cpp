#include "ContentLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace services::content {

namespace {

constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;

QJsonDocument readJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ContentError("cannot read " + path.toStdString());
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (doc.isNull()) {
    throw ContentError(path.toStdString() + ": " + error.errorString().toStdString() +
                       " at offset " + std::to_string(error.offset));
  }
  return doc;
}

// Every message is prefixed with its place, e.g. "space.json / Space / question 2: an option is
// empty".
[[noreturn]] void bad(const QString& where, const QString& what) {
  throw ContentError((where + QStringLiteral(": ") + what).toStdString());
}

// A missing key, a non-text value or only whitespace all fail here.
QString requireText(const QJsonObject& o, const char* key, const QString& where) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isString() || v.toString().trimmed().isEmpty())
    bad(where, QStringLiteral("\"%1\" must be a non-empty text").arg(QLatin1String(key)));
  return v.toString();
}

int requirePoints(const QJsonObject& o, const char* key, const QString& where) {
  const QJsonValue v = o.value(QLatin1String(key));
  const double d = v.toDouble(-1);
  if (!v.isDouble() || d != int(d) || d < 1 || d > 1000)
    bad(where, QStringLiteral("\"%1\" must be a whole number from 1 to 1000").arg(QLatin1String(key)));
  return int(d);
}

class PackReader {
 public:
  // `takenNames`: categories of the packs loaded before; a name may appear in one pack only.
  PackReader(const QString& contentDir, store::Store& store, const QSet<QString>& takenNames)
      : dir_(contentDir), store_(store), taken_(takenNames) {}

  const QSet<QString>& categoryNames() const { return seenCategories_; }

  // Reads and stores one pack; throws ContentError on the first fault.
  void load(const QString& path, LoadReport& report) {
    const QJsonDocument doc = readJson(path);
    const QString file = QFileInfo(path).fileName();
    if (!doc.isObject()) bad(file, QStringLiteral("the pack must be an object"));
    const QJsonObject pack = doc.object();
    const QString packName = requireText(pack, "pack", file);
    const QJsonArray categories = pack.value(QLatin1String("categories")).toArray();
    if (categories.isEmpty()) bad(file, QStringLiteral("\"categories\" must be a non-empty list"));
    for (const QJsonValue& c : categories) {
      const QJsonObject category = c.toObject();
      const QString name = requireText(category, "name", file);
      const QString where = file + QStringLiteral(" / ") + name;
      // taken_ holds names from packs already committed, so a name may appear in only one pack
      // across the whole load.
      if (seenCategories_.contains(name) || taken_.contains(name))
        bad(where, QStringLiteral("category named twice"));
      seenCategories_.insert(name);
      const QJsonArray sets = category.value(QLatin1String("questions")).toArray();
      if (sets.isEmpty()) bad(where, QStringLiteral("\"questions\" must be a non-empty list"));
      // The category id is needed before its sets, because each set is stored under it.
      const std::int64_t categoryId = store_.upsertCategory(name, packName);
      QSet<QString> keys;
      for (int i = 0; i < sets.size(); ++i) {
        const QString at = where + QStringLiteral(" / question %1").arg(i + 1);
        store::QuestionSet set = readSet(sets[i].toObject(), at);
        // Only the main question's text must be unique, and only within this category.
        if (keys.contains(set.main.text)) bad(at, QStringLiteral("the same question twice"));
        keys.insert(set.main.text);
        // Each set uses three picture ids, in the order main, redemption, bonus. A picture shared
        // by several questions is read and stored only once per pack.
        const std::int64_t pictures[3] = {picture(set.main.picture, at),
                                          picture(set.redemption.picture, at),
                                          picture(set.bonus.picture, at)};
        store_.upsertQuestionSet(categoryId, set, pictures);
        ++report.questionSets;
      }
      ++report.categories;
    }
    ++report.packs;
  }

 private:
  store::Question readQuestion(const QJsonObject& o, const QString& where) {
    store::Question q;
    q.text = requireText(o, "question", where);
    q.points = requirePoints(o, "points", where);
    q.picture = requireText(o, "picture", where);
    const QJsonArray options = o.value(QLatin1String("options")).toArray();
    if (options.size() != 3) bad(where, QStringLiteral("\"options\" must hold three texts"));
    const QJsonValue right = o.value(QLatin1String("right"));
    const double r = right.toDouble(-1);
    // Example: "right": 1 marks answers[1] as right and the other two as wrong.
    if (!right.isDouble() || (r != 0 && r != 1 && r != 2))
      bad(where, QStringLiteral("\"right\" must be 0, 1 or 2"));
    QSet<QString> distinct;
    for (int k = 0; k < 3; ++k) {
      // A non-text option becomes an empty string and is refused as empty.
      const QString text = options[k].toString();
      if (text.trimmed().isEmpty()) bad(where, QStringLiteral("an option is empty"));
      distinct.insert(text);
      q.answers[k] = {text, k == int(r)};
    }
    if (distinct.size() != 3) bad(where, QStringLiteral("two options are the same"));
    return q;
  }

  store::QuestionSet readSet(const QJsonObject& o, const QString& where) {
    store::QuestionSet set;
    set.main = readQuestion(o, where);
    // A missing bonus or redemption object reads as empty, so its first required field fails under
    // "… / bonus" or "… / redemption".
    set.bonus = readQuestion(o.value(QLatin1String("bonus")).toObject(), where + " / bonus");
    set.redemption =
        readQuestion(o.value(QLatin1String("redemption")).toObject(), where + " / redemption");
    set.bonusAction = requireText(o, "bonusAction", where);
    set.bonusPoints = requirePoints(o, "bonusPoints", where);
    set.redemptionAction = requireText(o, "redemptionAction", where);
    set.redemptionPoints = requirePoints(o, "redemptionPoints", where);
    return set;
  }

  std::int64_t picture(const QString& name, const QString& where) {
    if (const auto it = pictures_.constFind(name); it != pictures_.constEnd()) return *it;
    // Plain names keep the path inside pictures/: "../x" and "a/b" are refused.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith('.'))
      bad(where, QStringLiteral("picture names are plain names: ") + name);
    QFile file(dir_ + QStringLiteral("/pictures/") + name + QStringLiteral(".png"));
    if (!file.open(QIODevice::ReadOnly)) bad(where, QStringLiteral("no picture ") + name);
    const QByteArray png = file.readAll();
    // Only the PNG file signature is checked, not the rest of the image.
    if (!png.startsWith("\x89PNG\r\n\x1a\n")) bad(where, name + QStringLiteral(" is not a PNG"));
    const std::int64_t id = store_.upsertPicture(name, png);
    pictures_.insert(name, id);
    return id;
  }

  QString dir_;
  store::Store& store_;
  const QSet<QString>& taken_;
  QHash<QString, std::int64_t> pictures_;
  QSet<QString> seenCategories_;
};

}  // namespace

// A non-object root reads as an empty object, which then fails as "no points".
std::vector<BoardPoint> loadBoard(const QString& boardJsonPath) {
  const QJsonArray points = readJson(boardJsonPath).object().value(QLatin1String("points")).toArray();
  if (points.isEmpty()) throw ContentError("the board has no points");
  std::vector<BoardPoint> board;
  for (int i = 0; i < points.size(); ++i) {
    const QJsonObject p = points[i].toObject();
    const QString where = QStringLiteral("board point %1").arg(i + 1);
    const double x = p.value(QLatin1String("x")).toDouble(-1);
    const double y = p.value(QLatin1String("y")).toDouble(-1);
    // A missing x or y reads as -1 and is refused. Example: x 1024 passes, while 1024.5 or 1025
    // fails.
    if (x != int(x) || y != int(y) || x < 0 || x > kStageWidth || y < 0 || y > kStageHeight)
      bad(where, QStringLiteral("x and y must be whole stage pixels"));
    board.push_back({int(x), int(y), requireText(p, "message", where)});
  }
  return board;
}

LoadReport loadPacks(const QString& contentDir, store::Store& store) {
  LoadReport report;
  const QDir packs(contentDir + QStringLiteral("/packs"));
  const QStringList files = packs.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  QSet<QString> categoryNames;
  auto tx = store.begin();
  // Content is deactivated inside the same transaction before reloading, so content no longer
  // present in any pack ends the load deactivated.
  store.deactivateContent();
  for (const QString& name : files) {
    // Each pack in a savepoint of its own, so a faulty pack leaves nothing behind.
    store.connection().exec("SAVEPOINT pack");
    LoadReport one;
    try {
      // Each reader checks against the names of the packs loaded before it.
      PackReader reader(contentDir, store, categoryNames);
      reader.load(packs.filePath(name), one);
      store.connection().exec("RELEASE pack");
      // Names join the taken set only after the pack is released, so a skipped pack does not block
      // its names for later packs.
      categoryNames.unite(reader.categoryNames());
      report.packs += one.packs;
      report.categories += one.categories;
      report.questionSets += one.questionSets;
    } catch (const ContentError& e) {
      // Rolling back undoes only this pack's rows. The outer transaction and the packs before it
      // stay.
      store.connection().exec("ROLLBACK TO pack; RELEASE pack");
      report.problems.append(QString::fromStdString(e.what()));
    }
  }
  tx.commit();
  return report;
}

}  // namespace services::content
