#pragma once
// The mail outbox: no mail transport exists here, so each message is written as one file
// (RFC 5322 text, .eml) in <data dir>/outbox/, readable by the owner only.

#include <QString>

namespace services::store {

// Makes the directory and any missing parent, each readable by the owner alone (0700); those
// that exist are left as they are. False when it is not a directory in the end.
bool makePrivateDirectories(const QString& path);

class Outbox {
 public:
  explicit Outbox(QString directory);

  // Writes the message under a temporary name; returns that path, or "" on failure. The
  // message is only delivered by publish(), so a request that fails later leaves no mail.
  QString prepare(const QString& to, const QString& subject, const QString& body);
  bool publish(const QString& preparedPath);
  // Renames the message as publish() does, but to a name that is no mail; returns the new path
  // for discard(), or "" on failure.
  QString setAside(const QString& preparedPath);
  void discard(const QString& preparedPath);

  const QString& directory() const { return dir_; }

 private:
  QString dir_;
};

}  // namespace services::store
