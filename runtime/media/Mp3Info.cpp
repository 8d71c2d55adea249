#include "media/Mp3Info.h"

#include <QFile>

#include <cstring>
#include <optional>

namespace rt {

namespace {

struct Frame {
  int bytes;
  int samples;
  int sampleRate;
  int sideInfo;  // bytes of side information after the header (layer III)
};

std::optional<Frame> frameAt(const unsigned char* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  const int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
  const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  const int padding = (p[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;

  static const int kbps[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2/2.5, I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2/2.5, II and III
  };
  static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const int bitrate = kbps[table][bitrateIndex] * 1000;
  const int rate = rates[version][rateIndex];

  Frame f;
  f.sampleRate = rate;
  if (layer == 3) {
    f.samples = 384;
    f.bytes = (12 * bitrate / rate + padding) * 4;
  } else {
    f.samples = (layer == 1 && !mpeg1) ? 576 : 1152;
    f.bytes = f.samples / 8 * bitrate / rate + padding;
  }
  const bool mono = (p[3] >> 6) == 3;
  f.sideInfo = layer == 1 ? (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17)) : 0;
  if (f.bytes < 4) return std::nullopt;
  return f;
}

}  // namespace

double Mp3Info::durationMs(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype size = bytes.size();
  qsizetype pos = 0;
  // An ID3v2 tag in front: "ID3", version, flags, then a 28-bit size in 4 bytes of 7 bits.
  if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
    const qsizetype tag = (qsizetype(data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
    pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
  }
  double seconds = 0;
  bool first = true;
  while (pos + 4 <= size) {
    const auto f = frameAt(data + pos);
    // A frame counts only where the next one (or the end of the file) follows it, so stray
    // sync bytes in a tag or in junk are not taken for audio.
    const bool chained = f && (pos + f->bytes == size || pos + f->bytes + 4 > size ||
                               (pos + f->bytes + 4 <= size && frameAt(data + pos + f->bytes)));
    if (!f || !chained || pos + f->bytes > size) {
      ++pos;
      continue;
    }
    // The encoder's info frame ("Xing"/"Info") at the start holds no audio.
    const qsizetype tagAt = pos + 4 + f->sideInfo;
    const bool infoFrame = first && tagAt + 4 <= size &&
                           (std::memcmp(data + tagAt, "Xing", 4) == 0 || std::memcmp(data + tagAt, "Info", 4) == 0);
    if (!infoFrame) seconds += double(f->samples) / f->sampleRate;
    first = false;
    pos += f->bytes;
  }
  return seconds * 1000.0;
}

double Mp3Info::fileDurationMs(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  // Sound files are small; a file of more than 64 MiB is not one of ours.
  if (file.size() > 64 * 1024 * 1024) return 0;
  return durationMs(file.readAll());
}

}  // namespace rt
