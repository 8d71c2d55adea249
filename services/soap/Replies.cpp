/*
 * Helpers that name a reply after its request and end a reply with a ResultSet; resultOnly writes
 * an otherwise empty reply element.
 */
#include "Replies.h"

namespace services {

QString replyName(const QString& requestName) {
  QString name = requestName;
  // A name without "Rq" keeps its full text, so "Ping" becomes "PingRs".
  if (name.endsWith(QLatin1String("Rq"))) name.chop(2);
  return name + QStringLiteral("Rs");
}

Reply finish(soap::ReplyWriter& w, const char* code, const QString& message) {
  w.resultSet(QLatin1String(code), message);
  return {w.finish(), QLatin1String(code), {}};
}

Reply resultOnly(const Request& r, const char* code, const QString& message) {
  soap::ReplyWriter w(r.ns, replyName(r.name));
  return finish(w, code, message);
}

}  // namespace services
