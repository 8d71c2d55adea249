#pragma once
// The question pictures' Base64 decoder, apart from the stage so it can be checked on its own.

#include <QByteArray>
#include <QString>

namespace torvex::base64 {

// Decodes `text` with `alphabet`: 64 characters, a character's value being its index, then the
// pad character at index 64. Groups of four characters give up to three bytes; a byte is kept
// only when the character that completes it is not the pad. Characters outside the alphabet
// (line breaks, blanks) are skipped, and a last group of fewer than four is ignored, so a
// damaged text gives what bytes it can rather than failing.
QByteArray decode(const QString& text, const QString& alphabet);

}  // namespace torvex::base64
