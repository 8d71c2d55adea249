#include "Base64.h"

#include <array>

namespace torvex::base64 {

QByteArray decode(const QString& text, const QString& alphabet) {
  // Value of each Latin-1 character; -1 for those outside the alphabet. The first place of a
  // character in the alphabet is its value.
  std::array<int, 256> value;
  value.fill(-1);
  for (int i = int(alphabet.size()) - 1; i >= 0; --i) {
    const char16_t c = alphabet[i].unicode();
    if (c < value.size()) value[c] = i;
  }
  constexpr int pad = 64;

  QByteArray bytes;
  bytes.reserve(text.size() / 4 * 3);
  int group[4];
  int filled = 0;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c >= value.size() || value[c] < 0) continue;
    group[filled++] = value[c];
    if (filled < 4) continue;
    filled = 0;
    // Each byte is completed by the group's second, third and fourth character in turn.
    for (int k = 1; k < 4 && group[k] != pad && group[k - 1] != pad; ++k) {
      const int hi = group[k - 1] & 0x3F, lo = group[k] & 0x3F;
      bytes.append(char(((hi << (2 * k)) | (lo >> (6 - 2 * k))) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace torvex::base64
