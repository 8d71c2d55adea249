#pragma once
// Loads a URL over HTTP, one request at a time, and reports the reply as events:
//   HTTPStatusEvent::HTTP_STATUS (when the server sent a status), then
//   Event::COMPLETE with the body in `data`, or IOErrorEvent::IO_ERROR with a text.
// An HTTP error status (400 and up, 500 among them) ends with IO_ERROR after its status; its
// body is still kept in `data`.
// load() while a request is under way aborts that one: none of its events arrive afterwards.
// A request with no progress for the transfer timeout (on Clock::current()) ends with IO_ERROR,
// and so does a reply larger than the size cap.
//
// Events reach listeners through rt::deliver. A loader owned by a shared_ptr is kept alive by its
// request under way, as on the platform: dropped by the game, it still reports to its listeners,
// then goes. It may be dropped by its own listeners; it touches nothing of itself afterwards.

#include "events/EventDispatcher.h"
#include "net/URLRequest.h"
#include "utils/ScheduledCall.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkReply;

namespace rt {

class URLLoader : public EventDispatcher, public std::enable_shared_from_this<URLLoader> {
 public:
  static constexpr int defaultTimeoutMs = 30000;
  static constexpr qint64 defaultMaxReplyBytes = 16 * 1024 * 1024;

  URLLoader();
  ~URLLoader() override;

  // Starts the request. Throws SecurityError for a URL that is not http or https.
  void load(const URLRequest& request);
  // Aborts the request under way, if any, without any further event.
  void close();
  bool busy() const { return reply_ != nullptr; }

  // The body of the last reply that completed.
  QString data;

  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  int timeoutMs() const { return timeoutMs_; }
  void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }
  qint64 maxReplyBytes() const { return maxReplyBytes_; }

  // What new loaders start with (tests shorten them).
  static void setDefaultTimeoutMs(int ms);
  static void setDefaultMaxReplyBytes(qint64 bytes);

 private:
  void detach();
  void progress();
  void readSome();
  void finished();
  void fail(const QString& text);
  void report(int status, bool ok, const QString& errorText);

  QPointer<QNetworkReply> reply_;
  QObject* connections_ = nullptr;  // context of this request's signal connections
  quint64 serial_ = 0;              // counts load() and close(), so a stale event is noticed
  QString url_;
  QByteArray body_;
  int status_ = 0;
  int timeoutMs_;
  qint64 maxReplyBytes_;
  ScheduledCall timeout_;
  std::shared_ptr<URLLoader> self_;  // while a request is under way
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace rt
