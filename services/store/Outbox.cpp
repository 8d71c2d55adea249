#include "Outbox.h"

#include "security/Secrets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace services::store {

namespace {
const QString kPending = QStringLiteral(".pending");

// Header values come from user input: keep them on one line.
QString headerValue(QString v) {
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}
}  // namespace

Outbox::Outbox(QString directory) : dir_(std::move(directory)) {}

QString Outbox::prepare(const QString& to, const QString& subject, const QString& body) {
  if (!QDir().mkpath(dir_)) return QString();
  QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

bool Outbox::publish(const QString& preparedPath) {
  if (!preparedPath.endsWith(kPending)) return false;
  return QFile::rename(preparedPath, preparedPath.left(preparedPath.size() - kPending.size()));
}

void Outbox::discard(const QString& preparedPath) {
  if (!preparedPath.isEmpty()) QFile::remove(preparedPath);
}

}  // namespace services::store
