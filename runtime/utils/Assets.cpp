/*
 * Holds one process-wide list of root directories and resolves relative paths against them in list
 * order.
 */
#include "utils/Assets.h"

#include <QDir>
#include <QFileInfo>

namespace rt::assets {

namespace {
QStringList& rootList() {
  static QStringList r;
  return r;
}
}  // namespace

void setRoots(const QStringList& roots) { rootList() = roots; }

QStringList roots() { return rootList(); }

QString resolve(const QString& relative) {
  if (relative.isEmpty()) return {};
  for (const QString& root : rootList()) {
    const QFileInfo info(QDir(root), relative);
    // A directory or a missing entry under this root falls through to the next root.
    if (info.isFile()) return info.absoluteFilePath();
  }
  return {};
}

}  // namespace rt::assets
