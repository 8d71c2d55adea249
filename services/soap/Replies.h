#pragma once
// Small helpers for writing replies: the reply element's name and a reply that is only a
// ResultSet.

#include "Router.h"
#include "envelope/ReplyWriter.h"

#include <QString>

namespace services {

// "LoginRq" -> "LoginRs"
QString replyName(const QString& requestName);

// Ends a reply with its ResultSet.
Reply finish(soap::ReplyWriter& w, const char* code, const QString& message);

// A reply holding only the ResultSet.
Reply resultOnly(const Request& r, const char* code, const QString& message);

}  // namespace services
