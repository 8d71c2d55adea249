/*
 * Reads the authoring JSON into a StageDocument and builds display objects from its entries.
 * parse() reads the stage settings first, then turns each instance entry into an InstanceSpec with
 * its art tree. It throws on unknown kinds, bad colours, bad frame lists and repeated names.
 * create() later turns one spec into a fresh object of the matching class.
 */
#include "display/StageDocument.h"

#include "display/MovieClip.h"
#include "display/Shape.h"
#include "display/SimpleButton.h"
#include "display/TextField.h"
#include "text/TextInput.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace rt {

namespace {

// Every parse error surfaces as std::runtime_error with the same prefix.
[[noreturn]] void fail(const QString& what) { throw std::runtime_error(("stage document: " + what).toStdString()); }

// A missing or non-string value yields the fallback. A string Qt cannot read as a colour aborts
// the load.
QColor colour(const QJsonValue& v, QColor fallback = Qt::transparent) {
  if (!v.isString()) return fallback;
  QColor c(v.toString());
  if (!c.isValid()) fail("bad colour " + v.toString());
  return c;
}

// Accepts no value or "all" (every frame), a "first-last" string, an array, or a single number.
// With 12 frames, "3-5" gives {3, 4, 5}, while "5-3", "3" and "3-5-7" all fail.
std::set<int> frames(const QJsonValue& v, int frameCount, const QString& who) {
  std::set<int> out;
  if (v.isUndefined() || (v.isString() && v.toString() == QLatin1String("all"))) {
    for (int f = 1; f <= frameCount; ++f) out.insert(f);
  } else if (v.isString()) {
    const auto parts = v.toString().split(QLatin1Char('-'));
    bool ok1 = false, ok2 = false;
    const int a = parts.value(0).toInt(&ok1), b = parts.value(1).toInt(&ok2);
    if (parts.size() != 2 || !ok1 || !ok2 || a > b) fail(who + ": bad frame range " + v.toString());
    for (int f = a; f <= b; ++f) out.insert(f);
  } else if (v.isArray()) {
    // Non-numeric array entries read as 0 and are then rejected by the range check below.
    for (const auto& f : v.toArray()) out.insert(f.toInt());
  } else if (v.isDouble()) {
    out.insert(v.toInt());
  } else {
    fail(who + ": bad frames");
  }
  for (int f : out)
    if (f < 1 || f > frameCount) fail(who + ": frame out of range");
  return out;
}

// Unset keys fall back to size 12, black and left aligned. The colour keeps only its RGB bits, so
// any alpha written in the document is dropped.
TextFormat format(const QJsonObject& o) {
  TextFormat f;
  if (o.contains("font")) f.font = o.value("font").toString();
  f.size = o.value("size").toDouble(12);
  f.color = colour(o.value("color"), Qt::black).rgb() & 0xffffff;
  f.bold = o.value("bold").toBool(false);
  f.italic = o.value("italic").toBool(false);
  f.align = o.value("align").toString(TextFormat::LEFT);
  return f;
}

// Art names are taken relative to the art folder. No art gives an empty path.
QString artPath(const QJsonValue& v) { return v.isString() ? QStringLiteral("art/") + v.toString() : QString(); }

// Builds one art node and, recursively, its children. A node's box comes from ox, oy, width and
// height, while a child's place inside its parent comes from its own x and y.
std::shared_ptr<ArtSpec> art(const QJsonObject& o, const QString& who) {
  auto a = std::make_shared<ArtSpec>();
  a->box = QRectF(o.value("ox").toDouble(0), o.value("oy").toDouble(0), o.value("width").toDouble(0),
                  o.value("height").toDouble(0));
  a->art = artPath(o.value("art"));
  a->downArt = artPath(o.value("downArt"));
  a->label = o.value("label").toString();
  a->labelFormat = format(o.value("format").toObject());
  if (o.contains("shape")) {
    const auto s = o.value("shape").toObject();
    a->shape.present = true;
    a->shape.fill = colour(s.value("fill"));
    // The alpha is applied after the colour is parsed, so it overrides any alpha in the colour
    // string.
    if (s.contains("fillAlpha")) a->shape.fill.setAlphaF(s.value("fillAlpha").toDouble(1));
    a->shape.stroke = colour(s.value("stroke"));
    a->shape.strokeWidth = s.value("strokeWidth").toDouble(0);
    a->shape.radius = s.value("radius").toDouble(0);
  }
  if (o.contains("anim")) {
    const auto an = o.value("anim").toObject();
    for (const auto& f : an.value("frames").toArray()) a->animFrames << artPath(f);
    a->fps = an.value("fps").toDouble(6);
  }
  if (o.contains("motion")) {
    const auto m = o.value("motion").toObject();
    a->motion.bob = m.value("bob").toDouble(0);
    a->motion.sway = m.value("sway").toDouble(0);
    a->motion.pulse = m.value("pulse").toDouble(0);
    a->motion.spin = m.value("spin").toDouble(0);
    // The period is kept at 1 or more, so 0 or a negative value becomes 1.
    a->motion.period = std::max(1.0, m.value("period").toDouble(1500));
    const auto drift = m.value("drift").toArray();
    // Drift needs exactly three numbers: x, y and duration. Any other length leaves drift unset.
    if (drift.size() == 3) {
      a->motion.drift = QPointF(drift[0].toDouble(), drift[1].toDouble());
      a->motion.driftMs = drift[2].toDouble();
    }
    a->motion.fadeMs = m.value("fade").toDouble(0);
    a->motion.delayMs = m.value("delay").toDouble(0);
  }
  for (const auto& c : o.value("children").toArray()) {
    const auto co = c.toObject();
    auto child = art(co, who);
    child->offset = QPointF(co.value("x").toDouble(0), co.value("y").toDouble(0));
    a->children.push_back(child);
  }
  // A box left unsized takes the union of its parts, so composite clips can be tapped.
  if (a->box.isEmpty() && !a->children.empty()) {
    QRectF u;
    // Each child box is shifted by its offset first. Boxes (0,0,10,10) at (5,0) and at (20,5) give
    // (5,0,25,15).
    for (const auto& c : a->children) u = u.united(c->box.translated(c->offset));
    a->box = u;
  }
  return a;
}

}  // namespace

std::shared_ptr<const StageDocument> StageDocument::load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) fail("cannot read " + path);
  return parse(f.readAll());
}

std::shared_ptr<const StageDocument> StageDocument::parse(const QByteArray& json) {
  QJsonParseError err;
  const auto doc = QJsonDocument::fromJson(json, &err);
  if (doc.isNull()) fail(err.errorString());
  const auto root = doc.object();
  auto d = std::make_shared<StageDocument>();
  // Stage settings are read before the instances because each instance's frames are checked
  // against frameCount.
  d->width = root.value("width").toInt(1024);
  d->height = root.value("height").toInt(768);
  d->frameCount = root.value("frames").toInt(12);
  d->background = colour(root.value("background"), d->background);
  int index = 0;
  for (const auto& v : root.value("instances").toArray()) {
    const auto o = v.toObject();
    InstanceSpec s;
    // The index counts every entry, named or not, and gives the paint order.
    s.index = index++;
    s.name = o.value("name").toString();
    const QString who = s.name.isEmpty() ? QStringLiteral("instance %1").arg(s.index) : s.name;
    s.kind = o.value("kind").toString(QStringLiteral("MovieClip"));
    static const QStringList kinds{"MovieClip", "SimpleButton", "TextField", "TextInput", "Shape"};
    if (!kinds.contains(s.kind)) fail(who + ": unknown kind " + s.kind);
    s.frames = frames(o.value("frames"), d->frameCount, who);
    s.x = o.value("x").toDouble(0);
    s.y = o.value("y").toDouble(0);
    s.visible = o.value("visible").toBool(true);
    s.alpha = o.value("alpha").toDouble(1);
    s.mouseEnabled = o.value("mouseEnabled").toBool(true);
    s.text = o.value("text").toString();
    s.format = format(o.value("format").toObject());
    s.wordWrap = o.value("wordWrap").toBool(false);
    s.password = o.value("password").toBool(false);
    s.maxChars = o.value("maxChars").toInt(0);
    s.art = art(o, who);
    // find only sees entries already added, so the second use of a name is the one reported.
    // Unnamed entries may repeat.
    if (!s.name.isEmpty() && d->find(s.name)) fail(who + ": the name is used twice");
    d->instances.push_back(std::move(s));
  }
  return d;
}

const InstanceSpec* StageDocument::find(const QString& name) const {
  for (const auto& s : instances)
    if (s.name == name) return &s;
  return nullptr;
}

// Picks the class from the kind. Anything unmatched is made as a MovieClip.
std::shared_ptr<DisplayObject> StageDocument::create(const InstanceSpec& s) const {
  std::shared_ptr<DisplayObject> o;
  if (s.kind == QLatin1String("SimpleButton")) {
    o = std::make_shared<SimpleButton>();
  } else if (s.kind == QLatin1String("TextField")) {
    auto t = std::make_shared<TextField>();
    t->setDefaultTextFormat(s.format);
    // The format is set both as default and as current, so the initial text is drawn with it.
    t->setTextFormat(s.format);
    t->setBox(s.art->box);
    t->wordWrap = s.wordWrap;
    // Wrapping text is also made multiline, so one document flag controls both.
    t->multiline = s.wordWrap;
    t->text = s.text;
    o = t;
  } else if (s.kind == QLatin1String("TextInput")) {
    auto t = std::make_shared<TextInput>();
    t->setSize(s.art->box.width(), s.art->box.height());
    t->setStyle(QStringLiteral("textFormat"), s.format);
    t->setDisplayAsPassword(s.password);
    t->setMaxChars(s.maxChars);
    t->setText(s.text);
    o = t;
  } else if (s.kind == QLatin1String("Shape")) {
    auto sh = std::make_shared<Shape>();
    // Document shapes are decoration, so taps pass through them.
    sh->hitTransparent = true;
    o = sh;
  } else {
    o = std::make_shared<MovieClip>();
  }
  o->name = s.name;
  o->x = s.x;
  o->y = s.y;
  o->visible = s.visible;
  o->alpha = s.alpha;
  o->mouseEnabled = s.mouseEnabled;
  // Text kinds already took their box from the art spec above, so only the other kinds keep the
  // art itself.
  if (s.kind != QLatin1String("TextField") && s.kind != QLatin1String("TextInput")) o->art = s.art;
  return o;
}

}  // namespace rt
