/*
 * Writes each outgoing mail as a plain-text message file in one owner-only directory, in two
 * stages. prepare() creates the directories with mode 0700 and atomically writes the message under
 * a name ending in ".pending". The caller then either publishes it by stripping that suffix, or
 * sets it aside under ".discarded" and may later delete it with discard(). Only the rename in
 * publish() gives a prepared file its plain .eml name.
 */
#include "Outbox.h"

#include "security/Secrets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>

namespace services::store {

namespace {
const QString kPending = QStringLiteral(".pending");

// Header values come from user input: keep them on one line.
QString headerValue(QString v) {
  // Replacing CR and LF stops a value from starting a new header line or ending the headers early.
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

// The prepared message renamed to its name with `suffix` for ".pending"; "" on failure.
QString renamed(const QString& preparedPath, const QString& suffix) {
  if (!preparedPath.endsWith(kPending)) return QString();
  // For "a.eml.pending" and suffix ".discarded" this gives "a.eml.discarded"; an empty suffix
  // gives "a.eml".
  const QString to = preparedPath.left(preparedPath.size() - kPending.size()) + suffix;
  return QFile::rename(preparedPath, to) ? to : QString();
}
}  // namespace

bool makePrivateDirectories(const QString& path) {
  const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
  QString at;
  for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    at += QLatin1Char('/') + part;
    // EEXIST is tolerated so that existing levels keep their mode. mkdir also reports EEXIST when
    // a non-directory is in the way, which the isDir check below catches.
    if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  return QFileInfo(absolute).isDir();
}

Outbox::Outbox(QString directory) : dir_(std::move(directory)) {}

QString Outbox::prepare(const QString& to, const QString& subject, const QString& body) {
  if (!makePrivateDirectories(dir_)) return QString();
  const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                       security::randomToken().left(12) + QStringLiteral(".eml");
  const QString path = dir_ + QLatin1Char('/') + name + kPending;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const QString text = QStringLiteral("From: Torvex <no-reply@torvex.invalid>\r\n") +
                       QStringLiteral("To: ") + headerValue(to) + QStringLiteral("\r\n") +
                       QStringLiteral("Subject: ") + headerValue(subject) + QStringLiteral("\r\n") +
                       QStringLiteral("Date: ") +
                       QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date) +
                       QStringLiteral("\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n") + body;
  file.write(text.toUtf8());
  if (!file.commit()) return QString();
  return path;
}

bool Outbox::publish(const QString& preparedPath) { return !renamed(preparedPath, QString()).isEmpty(); }

QString Outbox::setAside(const QString& preparedPath) { return renamed(preparedPath, QStringLiteral(".discarded")); }

void Outbox::discard(const QString& preparedPath) {
  if (!preparedPath.isEmpty()) QFile::remove(preparedPath);
}

}  // namespace services::store
