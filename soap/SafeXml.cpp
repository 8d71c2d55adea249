#include "SafeXml.h"

#include <QXmlStreamReader>

namespace soap {

bool parseSafe(QByteArrayView bytes, QDomDocument& out, QString* error) {
  // A first pass with the stream reader finds a DOCTYPE before the DOM could act on it.
  QXmlStreamReader scan(bytes.toByteArray());
  while (!scan.atEnd()) {
    if (scan.readNext() == QXmlStreamReader::DTD) {
      if (error) *error = QStringLiteral("DOCTYPE is not accepted");
      return false;
    }
  }
  if (scan.hasError()) {
    if (error) *error = scan.errorString();
    return false;
  }
  QString message;
  int line = 0, column = 0;
  if (!out.setContent(bytes.toByteArray(), true, &message, &line, &column)) {
    if (error) *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
    return false;
  }
  return true;
}

}  // namespace soap
