#pragma once
// Reading XML that comes from outside (service requests and replies): namespace aware, and no
// document type declaration at all, so no entity is ever declared or expanded.

#include <QByteArrayView>
#include <QDomDocument>
#include <QString>

namespace soap {

// Parses `bytes` into `out`. Returns false, with a short reason in `error`, when the text is not
// well-formed XML or carries a DOCTYPE.
bool parseSafe(QByteArrayView bytes, QDomDocument& out, QString* error = nullptr);

}  // namespace soap
