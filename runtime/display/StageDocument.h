#pragma once
// The authoring document (assets/stage.json): the stage size and every stage instance, in paint
// order, with the frames it lies on and how it looks when it is made.

#include "display/Art.h"
#include "display/DisplayObject.h"

#include <QString>

#include <memory>
#include <set>
#include <vector>

namespace rt {

struct InstanceSpec {
  int index = 0;  // paint order
  QString name;
  QString kind = QStringLiteral("MovieClip");
  std::set<int> frames;
  double x = 0, y = 0;
  bool visible = true;
  double alpha = 1;
  bool mouseEnabled = true;
  QString text;
  TextFormat format;
  bool wordWrap = false;
  bool password = false;
  int maxChars = 0;
  std::shared_ptr<const ArtSpec> art;

  bool onFrame(int frame) const { return frames.count(frame) > 0; }
};

class StageDocument {
 public:
  // Throws std::runtime_error with the reason when the file is missing or malformed.
  static std::shared_ptr<const StageDocument> load(const QString& path);
  static std::shared_ptr<const StageDocument> parse(const QByteArray& json);

  int width = 1024, height = 768, frameCount = 12;
  QColor background{0x0b, 0x10, 0x30};
  std::vector<InstanceSpec> instances;

  const InstanceSpec* find(const QString& name) const;
  // A fresh object as the document describes it.
  std::shared_ptr<DisplayObject> create(const InstanceSpec& entry) const;
};

}  // namespace rt
