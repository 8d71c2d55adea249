#pragma once
// Finds packaged files (art, sounds, the authoring document) under a list of roots, which the
// game sets (none until then).

#include <QString>
#include <QStringList>

namespace rt::assets {

void setRoots(const QStringList& roots);
QStringList roots();
// The first existing file for a relative path such as "art/coin-blue.svg"; empty if none.
QString resolve(const QString& relative);

}  // namespace rt::assets
